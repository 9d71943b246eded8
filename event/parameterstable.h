#pragma once
// The parameters table of a record table (its field settings), lent by the
// event context or handed over with the table, as an imported list's own
// table is: an owned table goes when it is replaced and with its holder.

class TQXDbParameters;

class TParametersTableHolder {
public:
    explicit TParametersTableHolder(TQXDbParameters* table) : table_(table) {}
    ~TParametersTableHolder();
    TParametersTableHolder(const TParametersTableHolder&) = delete;
    TParametersTableHolder& operator=(const TParametersTableHolder&) = delete;

    TQXDbParameters* Get() const { return table_; }
    TQXDbParameters* operator->() const { return table_; }
    explicit operator bool() const { return table_ != nullptr; }
    // Deletes the current table first when it is owned (and another one).
    void Attach(TQXDbParameters* table, bool owned);

private:
    TQXDbParameters* table_;
    bool owned_ = false;
};
