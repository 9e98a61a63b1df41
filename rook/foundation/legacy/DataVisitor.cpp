#include "rook/foundation/legacy/DataVisitor.h"

#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/Bool.h"
#include "rook/foundation/legacy/Dictionary.h"
#include "rook/foundation/legacy/Double.h"
#include "rook/foundation/legacy/Float.h"
#include "rook/foundation/legacy/Integer.h"
#include "rook/foundation/legacy/String.h"

namespace rook {

void DataVisitor::visit(const __Bool* p) { visitObject(p); }
void DataVisitor::visit(const __Integer* p) { visitObject(p); }
void DataVisitor::visit(const __Float* p) { visitObject(p); }
void DataVisitor::visit(const __Double* p) { visitObject(p); }
void DataVisitor::visit(const __String* p) { visitObject(p); }
void DataVisitor::visit(const __Array* p) { visitObject(p); }
void DataVisitor::visit(const __Dictionary* p) { visitObject(p); }

} // namespace rook
