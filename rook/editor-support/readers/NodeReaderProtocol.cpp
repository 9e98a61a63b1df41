/*
 * Accepts an absent options table, and pairs VerifyTableStart with EndTable to keep the verifier's
 * nesting depth balanced.
 */
#include "rook/editor-support/readers/NodeReaderProtocol.h"

#include <flatbuffers/flatbuffers.h>

namespace rookstudio {

bool NodeReaderProtocol::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return options == nullptr || (options->VerifyTableStart(verifier) && verifier.EndTable());
}

} // namespace rookstudio
