/*
 * Walks the widgets of a window and reports texts a user can't read whole: cut, clipped, covered
 * or running into a neighbour. FindCutTexts makes a Checker for one window; its Run picks a check
 * by widget class, and many checks work out the text's size and the room the style leaves, then
 * hand both to CheckTextRect. The findings gather in the Checker's list. UnexpectedCuts drops
 * those that a KnownCut entry covers and turns the others into lines to print. Widgets that aren't
 * visible are skipped, so the window has to be shown and laid out before the call.
 */
#include "TextFitCheck.h"

#include <gtest/gtest.h>

#include "ScreenBound.h"
#include "TextFit.h"
#include "TextFitCheckItems.h"
#include "TextSight.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QAbstractScrollArea>
#include <QSizeGrip>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>

namespace testsupport {
namespace {

using namespace textcheck;

// Dynamic property by which PairMemos leaves the values widget on the labels widget. CheckMemo
// reads it back and runs CheckPair, from the labels' side only.
constexpr const char* kPairedWith = "kaprolTextCheckPairedWith";

// Controls that belong to a compound control check themselves.
bool InsideCompound(const QWidget* w, const QWidget* window) {
  // Starting at the parent keeps a combo box or spin box itself in the check, while the line edit
  // inside it is skipped.
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p))
      return true;
  return false;
}

// The mark of a check box or radio button, in the coordinates of `in`: it
// reads as a letter where a text runs up to it. Other controls draw a frame
// that keeps a text apart; labels standing close keep their own designs.
QRect Mark(const QWidget* s, const QWidget* in) {
  QStyle::SubElement mark;
  if (qobject_cast<const QCheckBox*>(s)) mark = QStyle::SE_CheckBoxIndicator;
  else if (qobject_cast<const QRadioButton*>(s)) mark = QStyle::SE_RadioButtonIndicator;
  else return {};
  QStyleOptionButton opt;
  opt.initFrom(s);
  // subElementRect answers in the widget's own coordinates. mapTo needs `in` to be an ancestor of
  // s, which holds in RunsIntoMark, as s comes from p's children.
  return s->style()->subElementRect(mark, &opt, s).translated(s->mapTo(in, QPoint()));
}

// A visible check box or radio button beside w (in w's parent, or in a panel
// there) on the text's line whose mark starts less than a blank after the
// text ends (line: w's coordinates, the text's advance across and its ink
// down): the text reads as one with the mark.
const QWidget* RunsIntoMark(const QWidget* w, const QRect& line) {
  const QWidget* p = w->parentWidget();
  if (!p || !(qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)))
    return nullptr;
  // w->pos() is in the parent's coordinates, so the text and the marks from Mark(s, p) can be
  // compared.
  const QRect text = line.translated(w->pos());
  const int blank = w->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  for (const QAbstractButton* s : p->findChildren<QAbstractButton*>()) {
    if (s == w || s->window() != w->window() || !s->isVisible()) continue;
    const QRect mark = Mark(s, p);
    // Only marks to the right of the text's start count. For a text at 10 with a width of 50 and a
    // blank of 4, a mark at 63 is too near and one at 64 is not.
    if (mark.isEmpty() || mark.left() <= text.left() || mark.left() >= text.left() + text.width() + blank) continue;
    // Rows both share, ends included; half of the lower one is enough. A mark on rows 10 to 22 and
    // a text on 12 to 21 share 10 rows, so they stand on one line; a mark on rows 20 to 32 shares
    // 2 and belongs to another line.
    const int shared = std::min(mark.bottom(), text.bottom()) - std::max(mark.top(), text.top()) + 1;
    if (shared * 2 >= std::min(mark.height(), text.height())) return s;  // on the same line
  }
  return nullptr;
}

// One pass over one window. Run appends to cuts_ without clearing it, so a second Run on the same
// object would repeat the findings; FindCutTexts makes a new Checker for each call.
class Checker {
 public:
  explicit Checker(QWidget* window) : window_(window) {}

  std::vector<CutText> Run() {
    CheckOnScreen();
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      // findChildren also returns the widgets of dialogs that have this window as parent; they
      // belong to another window and are left out here.
      if (w->window() != window_ || !w->isVisible() || InsideCompound(w, window_)) continue;
      if (auto* l = qobject_cast<QLabel*>(w)) CheckLabel(l);
      else if (auto* b = qobject_cast<QPushButton*>(w)) CheckButton(b, true);
      else if (auto* c = qobject_cast<QCheckBox*>(w)) CheckButton(c, false);
      else if (auto* r = qobject_cast<QRadioButton*>(w)) CheckButton(r, false);
      else if (auto* g = qobject_cast<QGroupBox*>(w)) CheckGroupBox(g);
      else if (auto* t = qobject_cast<QTabBar*>(w)) CheckTabBar(t);
      else if (auto* h = qobject_cast<QHeaderView*>(w)) CheckHeader(h);
      else if (auto* e = qobject_cast<QLineEdit*>(w)) CheckEdit(e);
      else if (auto* m = qobject_cast<QMenuBar*>(w)) CheckMenuBar(m);
      else if (auto* s = qobject_cast<QStatusBar*>(w)) CheckStatusBar(s);
      else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) CheckDate(d);
      else if (auto* c = qobject_cast<QComboBox*>(w)) CheckCombo(c);
      const Report add = [this](const QString& widget, const QString& text, const QString& why) { Add(widget, text, why); };
      // A table is an item view too, so it has to be asked for first. Headers also derive from the
      // item view and have already gone to CheckHeader above.
      if (auto* v = qobject_cast<QTableView*>(w)) CheckCells(v, add);
      else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QHeaderView*>(w)) CheckItems(v, add);
      else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) CheckMemo(m, m->document(), m->lineWrapMode() != QPlainTextEdit::NoWrap);
      else if (auto* m = qobject_cast<QTextEdit*>(w)) CheckMemo(m, m->document(), m->lineWrapMode() != QTextEdit::NoWrap);
      CheckFont(w);
    }
    return cuts_;
  }

 private:
  void Add(const QWidget* w, const QString& text, const QString& why) {
    cuts_.push_back({window_->objectName(), Name(w), text, why});
  }
  // For a part of a widget, such as "tabs[tab 2]". IsKnown finds the widget by the name before the
  // bracket, so keep that form.
  void Add(const QString& widget, const QString& text, const QString& why) {
    cuts_.push_back({window_->objectName(), widget, text, why});
  }

  // text of `size` drawn aligned in `room` (w's coordinates). Across, the
  // text's advance counts; down, the pixels its glyphs ink.
  void CheckTextRect(const QWidget* w, const QString& text, const QSize& size, const QRect& room,
                     Qt::Alignment align) {
    // The first problem found ends the check, so one call adds at most one finding.
    if (size.width() > room.width()) {
      Add(w, text, "needs " + Px(size) + " px, has " + Px(room.size()));
      return;
    }
    const QRect drawn = QStyle::alignedRect(w->layoutDirection(), align, size, room);
    const QRect ink = text.contains('\n') ? drawn : InkOf(drawn, w->fontMetrics(), text);
    if (ink.top() < room.top() || ink.bottom() > room.bottom()) {
      Add(w, text, "needs " + Px(size) + " px, has " + Px(room.size()));
      return;
    }
    QString clipper;
    const QRect seen = VisiblePart(w, window_, &clipper);
    if (!seen.contains(ink)) {
      Add(w, text, "clipped by " + (clipper.isEmpty() ? QString("the window") : clipper));
      return;
    }
    // Each test below runs only if those before it found nothing. Widgets other than labels leave
    // the chain after the mark test, so the distance to neighbours and the column are judged for
    // labels alone.
    int gap = 0;
    if (const QWidget* s = CoveringSibling(w, ink)) Add(w, text, "covered by " + Name(s));
    else if (const QWidget* s = RunsIntoMark(w, ink)) Add(w, text, "runs into the mark of " + Name(s) + ", less than a blank away");
    else if (!qobject_cast<const QLabel*>(w)) return;
    else if (const QWidget* s = CloserThanABlank(w, ink, &gap))
      Add(w, text, QString("stands %1 px from %2, less than a blank").arg(gap).arg(Name(s)));
    else if (const QWidget* s = OffItsColumn(w, ink)) Add(w, text, "heads the column of " + Name(s) + " but leaves it");
  }

  void CheckLabel(QLabel* l) {
    // A label holding a pixmap draws the picture and no text.
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    QString text = l->text();
    QSize size;
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    // A negative indent stands for QLabel's default: half the width of an "x" if the label has a
    // frame, otherwise nothing. With an "x" of 7 px that is 3 px, taken off below only on the
    // sides the text is aligned to.
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance('x') / 2;
    if (indent > 0) {
      const Qt::Alignment a = l->alignment();
      if (a & Qt::AlignLeft) room.setLeft(room.left() + indent);
      if (a & Qt::AlignRight) room.setRight(room.right() - indent);
      if (a & Qt::AlignTop) room.setTop(room.top() + indent);
      if (a & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
    }
    // Wrapped text is judged by height alone: its lines at the present width against the label's
    // height. It doesn't reach CheckTextRect, whose size is for unwrapped text.
    if (l->wordWrap()) {
      if (l->heightForWidth(l->width()) > l->height())
        Add(l, text, QString("wrapped text needs %1 px high, has %2").arg(l->heightForWidth(l->width())).arg(l->height()));
      return;
    }
    if (rich) {
      // Font metrics would measure the tags as letters, so a document lays the HTML out in the
      // label's font. Its own margin is set to 0, or it would be added to the text's size.
      QTextDocument doc;
      doc.setDefaultFont(l->font());
      doc.setDocumentMargin(0);
      doc.setHtml(text);
      size = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
      // From here on the text is what the user sees, without tags, for both the ink and the
      // report.
      text = doc.toPlainText();
    } else {
      // A label treats "&" as a mnemonic mark only when it has a buddy; without one the character
      // is drawn and takes up width.
      const int flags = l->buddy() ? Qt::TextShowMnemonic : 0;
      size = l->fontMetrics().size(flags, text);
    }
    CheckTextRect(l, text, size, room, l->alignment());
  }

  // A push button's text keeps the style's margin from the frame.
  void CheckButton(QAbstractButton* b, bool centred) {
    if (b->text().isEmpty()) return;
    const QRect room = platform::ButtonTextRect(b);
    // The "&" of a mnemonic isn't drawn and must not count as width.
    const QSize size = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    CheckTextRect(b, b->text(), size, room,
                  centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  }

  // The style sizes the title's rectangle to the title; it must lie inside the box.
  void CheckGroupBox(QGroupBox* g) {
    if (g->title().isEmpty()) return;
    const QRect label = platform::GroupBoxTitleRect(g);
    if (!g->rect().contains(label)) {
      Add(g, g->title(), "title runs past the frame");
      return;
    }
    // The title's own size serves as the room too, so the width test can't fail here. What is left
    // to find is ink outside the rectangle, clipping, and neighbours.
    CheckTextRect(g, g->title(), label.size(), label, Qt::AlignCenter);
    const QRect ink = InkOf(label, g->fontMetrics(), g->title());
    if (const QWidget* c = CoveringChild(g, ink)) Add(g, g->title(), "title covered by " + Name(c) + " inside the box");
  }

  // Tabs are checked one by one, and each gives at most one finding: past the bar, behind the
  // arrows, or a text that doesn't fit its tab.
  void CheckTabBar(QTabBar* t) {
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isTabVisible(i)) continue;
      const QRect tab = t->tabRect(i);
      const QSize size = t->fontMetrics().size(Qt::TextShowMnemonic, t->tabText(i));
      if (!t->rect().contains(tab)) {
        Add(QString("%1[tab %2]").arg(Name(t)).arg(i), t->tabText(i), "tab runs past the bar");
        continue;
      }
      // When the tabs overflow, the bar lays its scroll buttons over them as direct children, so a
      // tab within the bar's rectangle can still be hidden.
      bool hidden = false;
      for (const QToolButton* arrow : t->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (arrow->isVisible() && arrow->geometry().intersects(tab)) hidden = true;
      if (hidden) {
        Add(QString("%1[tab %2]").arg(Name(t)).arg(i), t->tabText(i), "behind the scroll arrows");
        continue;
      }
      CheckTextRect(t, t->tabText(i), size, tab, Qt::AlignCenter);
    }
  }

  void CheckHeader(QHeaderView* h) {
    if (!h->model()) return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
      const QString text = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      // The style's margin stands on both sides: a text of 60 px with a margin of 4 needs 68.
      const int need = h->fontMetrics().horizontalAdvance(text) + 2 * margin;
      // The sections of a vertical header are rows, so their size is a height, and the width of
      // the whole header is the room.
      const int has = h->orientation() == Qt::Horizontal ? h->sectionSize(i) : h->width();
      if (need > has)
        Add(QString("%1[section %2]").arg(Name(h)).arg(i), text,
            QString("needs %1 px, has %2").arg(need).arg(has));
    }
  }

  // Every item can be the one the box shows: each must fit its face, unless
  // the screen holds the box narrower (ScreenBound.h).
  void CheckCombo(QComboBox* c) {
    const QRect room = platform::ComboTextRect(c);
    QStringList texts;
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    int cut = 0, widest = 0;
    QString worst;
    // Counts the items that don't fit and keeps the widest. With a room of 80 and items of 60, 95
    // and 110 px, the report says 2 of 3 cut, needs 110.
    for (const QString& t : texts) {
      const int need = c->fontMetrics().horizontalAdvance(t);
      if (need <= room.width()) continue;
      ++cut;
      if (need > widest) {
        widest = need;
        worst = t;
      }
    }
    // When no item is cut, the shown text still goes through CheckTextRect for clipping and
    // covering, but only if it is the current item's and not something typed into an editable box.
    if (cut > 0 && platform::ShowsItemsInList(c)) CheckList(c, room);
    else if (cut > 0)
      Add(c, worst, QString("%1 of %2 items cut; needs %3 px, has %4").arg(cut).arg(texts.size()).arg(widest).arg(room.width()));
    else if (c->currentIndex() >= 0 && c->currentText() == c->itemText(c->currentIndex()))
      CheckTextRect(c, c->currentText(), QSize(c->fontMetrics().horizontalAdvance(c->currentText()), c->fontMetrics().height()),
                    room, Qt::AlignLeft | Qt::AlignVCenter);
  }

  // A box held narrower shows every item whole in its open list, as wide as
  // a face that shows it, and the chosen one as its tooltip while the face
  // cuts it.
  void CheckList(QComboBox* c, const QRect& face) {
    // The list has its real size and place only while it is open, so everything about it is
    // measured before hidePopup.
    c->showPopup();
    const QWidget* list = c->view()->window();
    const QRect outline = list->frameGeometry();
    // The list's rows are taken to lose as much width as the face loses to its frame and arrow. A
    // box of 120 with a face of 90 loses 30, so a list of 200 has room for 170.
    const int room = c->view()->width() - (c->width() - face.width());
    int cut = 0, widest = 0;
    QString worst;
    for (int i = 0; i < c->count(); ++i) {
      const int need = c->fontMetrics().horizontalAdvance(c->itemText(i));
      if (need <= room) continue;
      ++cut;
      if (need > widest) {
        widest = need;
        worst = c->itemText(i);
      }
    }
    const bool past = !list->screen()->availableGeometry().contains(outline);
    c->hidePopup();
    const QString inList = Name(c) + "[list]";
    if (cut > 0)
      Add(inList, worst, QString("%1 of %2 items cut; needs %3 px, has %4").arg(cut).arg(c->count()).arg(widest).arg(room));
    if (past) Add(inList, worst, QString("the list at %1,%2 %3 runs past the screen").arg(outline.x()).arg(outline.y()).arg(Px(outline.size())));
    // The face may cut the chosen item here, provided the tooltip holds exactly the same text.
    const QString chosen = c->currentText();
    if (c->fontMetrics().horizontalAdvance(chosen) > face.width() && c->toolTip() != chosen)
      Add(c, chosen, "cut on the face, and not its tooltip");
  }

  // A memo shows the program's lines whole: none breaks onto a second line,
  // none runs past an edge that no scroll bar reaches, and a memo paired with
  // another keeps each line beside its partner.
  void CheckMemo(QAbstractScrollArea* memo, QTextDocument* doc, bool wraps) {
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const bool scrolls = memo->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    // The rightmost pixel a user can bring into view: a viewport of 300 with a scroll bar that
    // runs to 80 reaches 380.
    const int reach = memo->viewport()->width() + (scrolls ? memo->horizontalScrollBar()->maximum() : 0);
    // Lines below the bottom edge are seen only where a scroll bar reaches them.
    const bool scrollsDown = memo->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool plain = qobject_cast<QPlainTextEdit*>(memo);
    qreal bottom = plain ? doc->documentMargin() : 0;  // a plain memo's blocks know only their height
    int cut = 0, blocks = 0, below = 0;
    QString worst, why, firstBelow;
    // Looks at no more than kMostItems lines, so a long document ends the loop early.
    for (QTextBlock b = doc->begin(); b.isValid() && blocks < kMostItems; b = b.next(), ++blocks) {
      // This call has to come before lineCount below, since a block not yet laid out has no lines
      // to count.
      const QRectF box = layout->blockBoundingRect(b);  // lays the line out
      // With a document margin of 4 and plain blocks of 16 px, the bottoms come to 20, 36 and 52.
      bottom = plain ? bottom + box.height() : box.bottom();
      // One pixel past the edge is let through. The && order matters: below goes up only for a
      // visible block that passed the tests before it, and the first such block gives the text for
      // the report.
      if (!scrollsDown && bottom > memo->viewport()->height() + 1 && b.isVisible() && ++below == 1) firstBelow = b.text();
      if (b.text().isEmpty() || !b.layout()) continue;
      const int lines = b.layout()->lineCount();
      int width = 0;
      for (int i = 0; i < lines; ++i) width = std::max(width, qCeil(b.layout()->lineAt(i).naturalTextWidth()));
      const int end = qCeil(doc->documentMargin()) + width;
      QString problem;
      // A wrapping memo fails when a line breaks, a memo without wrapping when a line ends beyond
      // reach. The width was measured over all lines of the block.
      if (wraps && lines > 1) problem = QString("line %1 breaks into %2 lines at %3 px").arg(blocks + 1).arg(lines).arg(memo->viewport()->width());
      else if (!wraps && end > reach)
        problem = QString("line %1 needs %2 px, the memo shows %3").arg(blocks + 1).arg(end).arg(reach);
      if (problem.isEmpty()) continue;
      // One finding per memo: the first bad line gives the text and reason, later ones only raise
      // the count.
      if (++cut == 1) {
        worst = b.text();
        why = problem;
      }
    }
    if (cut > 0) Add(memo, worst, QString("%1 lines cut; %2").arg(cut).arg(why));
    if (below > 0)
      Add(memo, firstBelow,
          QString("%1 lines below its bottom at %2 px, no scroll bar reaches them").arg(below).arg(memo->viewport()->height()));
    // Without the property the value is null and no pair is checked.
    if (auto* partner = memo->property(kPairedWith).value<QWidget*>()) CheckPair(memo, partner);
  }

  // Top of a block's first line in the window's coordinates. cursorRect answers in the viewport's
  // coordinates, scrolling included, so two memos can be compared only after this mapping. memo
  // has to be one of the two text edits, or the cast below is wrong; CheckPair makes sure of it
  // through docOf.
  static int LineTop(QWidget* memo, const QTextBlock& b, QWidget* window) {
    QRect r;
    if (auto* p = qobject_cast<QPlainTextEdit*>(memo)) r = p->cursorRect(QTextCursor(b));
    else if (auto* t = qobject_cast<QTextEdit*>(memo)) r = t->cursorRect(QTextCursor(b));
    auto* area = static_cast<QAbstractScrollArea*>(memo);
    return area->viewport()->mapTo(window, r.topLeft()).y();
  }

  void CheckPair(QWidget* labels, QWidget* values) {
    auto docOf = [](QWidget* w) -> QTextDocument* {
      if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->document();
      if (auto* t = qobject_cast<QTextEdit*>(w)) return t->document();
      return nullptr;
    };
    QTextDocument* left = docOf(labels);
    QTextDocument* right = docOf(values);
    if (!left || !right || !values->isVisible()) return;
    int line = 0;
    // Walks both documents in step and ends with the shorter one, so extra lines on one side are
    // not compared.
    for (QTextBlock a = left->begin(), b = right->begin(); a.isValid() && b.isValid() && line < kMostItems;
         a = a.next(), b = b.next(), ++line) {
      const int ya = LineTop(labels, a, window_), yb = LineTop(values, b, window_);
      // Tops at 120 and 121 pass; 120 and 122 are reported as -2, the minus meaning that the label
      // stands higher. The first line out of step ends the check, as those after it would mostly
      // repeat the same shift.
      if (std::abs(ya - yb) > 1) {
        Add(labels, a.text(),
            QString("line %1 stands %2 px from its value \"%3\" in %4").arg(line + 1).arg(ya - yb).arg(b.text(), Name(values)));
        return;
      }
    }
  }

  // What lies past the screen's edge nobody sees.
  void CheckOnScreen() {
    const QScreen* screen = window_->screen();
    // A widget embedded in another has no frame or place of its own on the screen.
    if (!window_->isWindow() || !screen) return;
    // The frame includes the title bar, and the available area leaves out the desktop's panels, so
    // a window can fail here though its contents would fit the bare screen.
    const QRect frame = window_->frameGeometry();
    const QRect area = screen->availableGeometry();
    if (!area.contains(frame))
      Add(window_, window_->windowTitle(),
          QString("the window at %1,%2 %3 runs past the screen's %4").arg(frame.x()).arg(frame.y()).arg(Px(frame.size()), Px(area.size())));
  }

  // At a larger user font a font the window sets in pixels must grow too.
  void CheckFont(QWidget* w) {
    // Three cases pass at once: a font the widget only inherits, a font set in points (its
    // pixelSize is -1), and a user font that isn't enlarged.
    if (!w->testAttribute(Qt::WA_SetFont) || w->font().pixelSize() <= 0 || platform::UserFontScale() <= 1.0) return;
    if (platform::HasDesignedFont(w)) return;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (p->font().pixelSize() == w->font().pixelSize() && p->testAttribute(Qt::WA_SetFont)) return;  // the parent's, reported there
    Add(w, Name(w), QString("its font of %1 px stays at a user font %2 times the normal").arg(w->font().pixelSize()).arg(platform::UserFontScale()));
  }

  void CheckEdit(QLineEdit* e) {
    // displayText is what is drawn, for instance the dots of a password field, and not the text
    // that was entered.
    if (e->displayText().isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    // An edit without a frame gets a line width of 0, so that the style takes no frame off the
    // room.
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins tm = e->textMargins();
    // Contents 100 px wide with text margins of 3 on each side leave 94, and then 90 for the text.
    room = room.marginsRemoved(tm).adjusted(2, 0, -2, 0);  // the edit's own side margins
    const QSize size(e->fontMetrics().horizontalAdvance(e->displayText()), e->fontMetrics().height());
    CheckTextRect(e, e->displayText(), size, room, e->alignment());
  }

  // A date box's text in its edit part, beside the drop-down button.
  void CheckDate(QDateTimeEdit* d) {
    // The inner line edit is skipped by InsideCompound in Run, so its text is judged here, by
    // width only.
    auto* e = d->findChild<QLineEdit*>();
    if (!e || d->text().isEmpty()) return;
    const QRect room = e->geometry().adjusted(2, 0, -2, 0);  // the edit's own side margins
    const QSize size(d->fontMetrics().horizontalAdvance(d->text()), d->fontMetrics().height());
    if (size.width() > room.width())
      Add(d, d->text(), "needs " + Px(size) + " px, has " + Px(room.size()));
  }

  void CheckMenuBar(QMenuBar* m) {
    // The button Qt's menu bar shows when its menus don't all fit. Menus it hides have an empty
    // rectangle or lie at or beyond the button's left edge.
    auto* more = m->findChild<QToolButton*>("qt_menubar_ext_button");
    const bool extended = more && more->isVisible();
    for (QAction* a : m->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QRect g = m->actionGeometry(a);
      if (extended && (g.isEmpty() || g.right() >= more->x()))
        Add(QString("%1[%2]").arg(Name(m), a->objectName()), a->text(), "hidden behind \u00bb");
      else if (!g.isEmpty())
        CheckTextRect(m, a->text(), m->fontMetrics().size(Qt::TextShowMnemonic, a->text()), g, Qt::AlignCenter);
    }
  }

  void CheckStatusBar(QStatusBar* s) {
    const QString text = s->currentMessage();
    if (text.isEmpty()) return;
    // Where the status bar draws its message.
    int left = 6, right = s->width() - 12;
    if (auto* grip = s->findChild<QSizeGrip*>(); grip && grip->isVisible()) right = grip->x();
    // Widgets in the bar end the message's room at the leftmost of them. In a bar of 400 px
    // without a grip the right end is 388; a label at 300 moves it to 299, which leaves 293 px.
    for (QWidget* c : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (c->isVisible() && !qobject_cast<QSizeGrip*>(c) && c->x() > left) right = std::min(right, c->x() - 1);
    const QRect room(left, 0, right - left, s->height());
    CheckTextRect(s, text, QSize(s->fontMetrics().horizontalAdvance(text), s->fontMetrics().height()), room,
                  Qt::AlignLeft | Qt::AlignVCenter);
  }

  QWidget* window_;
  // In the order found: the window's own place first, then its widgets as findChildren lists them.
  std::vector<CutText> cuts_;
};

// An entry covers a finding when window, reason and widget all match. A null why takes every
// reason, otherwise it is compared as the start of the reason, so the pixel numbers after it may
// vary. "*" takes every widget; "tabs" takes "tabs" and "tabs[tab 2]" but not "tabs2".
bool IsKnown(const CutText& c, const std::vector<KnownCut>& known) {
  for (const KnownCut& k : known) {
    if (c.window != QLatin1String(k.window)) continue;
    const QString w = QString::fromLatin1(k.widget);
    if (k.why && !c.why.startsWith(QLatin1String(k.why))) continue;
    if (w == "*" || c.widget == w || c.widget.startsWith(w + "[")) return true;
  }
  return false;
}

}  // namespace

std::vector<CutText> FindCutTexts(QWidget* window) { return Checker(window).Run(); }

QStringList UnexpectedCuts(const std::vector<CutText>& cuts, const std::vector<KnownCut>& known) {
  QStringList lines;
  for (const CutText& c : cuts)
    if (!IsKnown(c, known)) lines << QString("%1 / %2: \"%3\" %4").arg(c.window, c.widget, c.text, c.why);
  return lines;
}

// Menus and popups are left out. With `seen`, a window whose object name is already listed is
// skipped, also across calls that share the list; with null, every visible window is checked each
// time.
std::vector<CutText> FindCutTextsInVisibleWindows(QStringList* seen) {
  std::vector<CutText> all;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::Popup) continue;
    if (seen) {
      if (seen->contains(w->objectName())) continue;
      seen->append(w->objectName());
    }
    for (CutText& c : FindCutTexts(w)) all.push_back(std::move(c));
  }
  return all;
}

// The property holds a plain pointer and owns nothing, so values has to live for as long as labels
// is checked.
void PairMemos(QWidget* labels, QWidget* values) { labels->setProperty(kPairedWith, QVariant::fromValue(values)); }

}  // namespace testsupport
