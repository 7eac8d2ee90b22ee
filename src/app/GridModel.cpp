#include "app/GridModel.h"

namespace kelvor {

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 0;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant GridModel::data(const QModelIndex&, int) const {
    return {};
}

}  // namespace kelvor
