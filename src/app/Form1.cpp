#include "app/Form1.h"
namespace kelvor {
Form1::Form1(QWidget* parent) : QWidget(parent) {}
}  // namespace kelvor
