#pragma once
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// A label shown as a link (blue, underlined, hand cursor) that runs click
// when the user clicks it.
QLabel* MakeLinkLabel(const QString& text, const char* name, QWidget* parent, std::function<void()> click);
