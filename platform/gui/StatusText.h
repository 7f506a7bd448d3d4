#pragma once

class QLabel;
class QStatusBar;

// The text of a status bar that reports a result: a label that keeps its
// text until the next result is written into it. A temporary message would
// vanish as soon as a menu's status tip passed over the bar. The label is
// named after the bar with "Text" added.
QLabel* AddStatusText(QStatusBar* bar);
