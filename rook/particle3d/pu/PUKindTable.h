// The kinds of one component family by their script type words: each word's translator and
// factory, compared by exact (case-sensitive) equality in the table's order.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace rook {

class PUScriptTranslator;

template <class Component>
class PUKindTable {
public:
    struct Row {
        const char* type;
        PUScriptTranslator* translator;
        Component* (*create)();   // null for words that name a translator only
    };

    PUKindTable(std::initializer_list<Row> rows) : _rows(rows) {}

    // The translator of type, or null for a word the table does not hold.
    PUScriptTranslator* translator(const std::string& type) const
    {
        const Row* row = find(type);
        return row ? row->translator : nullptr;
    }
    // A new autoreleased component of type, or null.
    Component* create(const std::string& type) const
    {
        const Row* row = find(type);
        return row && row->create ? row->create() : nullptr;
    }

    // The factory of a kind for a row.
    template <class Kind>
    static Component* make()
    {
        return Kind::create();
    }

private:
    const Row* find(const std::string& type) const
    {
        for (const Row& row : _rows)
            if (type == row.type)
                return &row;
        return nullptr;
    }

    std::vector<Row> _rows;
};

} // namespace rook
