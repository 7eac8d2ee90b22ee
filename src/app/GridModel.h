#pragma once

#include <QAbstractTableModel>

namespace kelvor {

// The playlist grid's five columns: Category, Artist, Title, and the hidden FilePath
// and OrderNumber. The view shows no headers.
class GridModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = 5;
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace kelvor
