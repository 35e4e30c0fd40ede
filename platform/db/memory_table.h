#pragma once
// A table held in memory only (selection lists, working grids): typed fields,
// rows, named sort indexes and a filter.
#include "platform/db/record_set.h"

namespace db {

class MemoryTable : public RecordSet {
public:
    MemoryTable() = default;

    void addField(const QString& name, FieldType type, int size = 0, int scale = 0);
    void clearFields();
    // Creates the table empty from the fields; reopening drops the rows.
    void open();
    void close() { deactivate(); }
    void emptyTable();
    // Appends and posts a row, values in field order.
    void appendRecord(const QVariantList& values);

    // fields: "A;B"; descFields: those of them sorted descending.
    void addIndex(const QString& name, const QString& fields, const QString& descFields = {},
                  bool caseInsensitive = false);
    // The active index ("" for the order of insertion).
    void setIndexName(const QString& name);
    const QString& indexName() const { return indexName_; }
    // On the active index: positions on the first row >= the key values
    // (or the last row); true when it matches exactly.
    bool findNearest(const QVariantList& values);
    // On the active index: positions on the row with the key; stays put if none.
    bool findKey(const QVariantList& values);

    // Only rows the predicate accepts are visible; an empty predicate shows all.
    void setFilter(std::function<bool(const RowRef&)> predicate);

protected:
    std::vector<SortKey> sortKeys() const override;

private:
    struct Index {
        QString name;
        QStringList fields;
        QStringList descending;
        bool caseInsensitive = false;
    };
    void reorder();
    std::vector<FieldDef> defs_;
    std::vector<Index> indexes_;
    QString indexName_;
};

} // namespace db
