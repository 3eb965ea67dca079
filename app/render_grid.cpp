// Grids: a widget of their own that draws every fixed row and column (render_grid.h).
#include "app/render_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "app/render_common.h"
#include "app/twips.h"
#include "ui/input.h"

namespace dvx::app {

namespace {

constexpr int text_margin_px = 2;

// The classic column alignments: 0..8 left/centre/right by top/centre/bottom, 9 general
// (numbers right, texts left; both centred vertically).
Qt::Alignment cell_alignment(int a, const QString& text) {
    // Codes outside 0..8 take the general rule: the trimmed text is tried as a double, so " 12.5"
    // is aligned right and "abc" left, both centred vertically.
    if (a < 0 || a > 8) {
        bool number = false;
        text.trimmed().toDouble(&number);
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    static constexpr Qt::AlignmentFlag horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter,
                                                       Qt::AlignRight};
    static constexpr Qt::AlignmentFlag vertical[] = {Qt::AlignTop, Qt::AlignVCenter,
                                                     Qt::AlignBottom};
    // A code is 3 × horizontal + vertical, so 5 gives horizontal[1] and vertical[2], which is
    // centred and at the bottom.
    return horizontal[a / 3] | vertical[a % 3];
}

}  // namespace

GridWidget::GridWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // The scroll bars count whole rows and columns rather than pixels, so one arrow step moves
    // exactly one row or column.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
}

// Copies every size, position, selection end and cell text from the layer's grid, so the widget
// never reads the layer while painting; a call is needed after each change to see it.
void GridWidget::show_grid(const ui::Grid& g) {
    rows_ = g.rows();
    cols_ = g.cols();
    fixed_rows_ = g.fixed_rows();
    fixed_cols_ = g.fixed_cols();
    top_row_ = g.top_row();
    left_col_ = g.left_col();
    row_ = g.row();
    col_ = g.col();
    row_sel_ = g.row_sel();
    col_sel_ = g.col_sel();
    row_twips_.resize(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) row_twips_[r] = g.row_height(r);
    col_twips_.resize(static_cast<std::size_t>(cols_));
    col_align_.resize(static_cast<std::size_t>(cols_));
    for (int c = 0; c < cols_; ++c) {
        col_twips_[c] = g.col_width(c);
        col_align_[c] = g.col_alignment(c);
    }
    // Cells are kept row-major, so cell (r, c) is found at r * cols_ + c, as in cell_text and
    // paintEvent.
    cells_.resize(static_cast<std::size_t>(rows_) * cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) cells_[r * cols_ + c] = qstr(g.text_matrix(r, c));
    // The new row and column counts or sizes change how far the bars can go, so the ranges are set
    // again before the repaint.
    update_ranges();
    viewport()->update();
}

// Gives the fixed lines first, then the scrolled ones from first on, with pixel spans laid end to
// end. With fixed 1 and first 5, the indices are 0, 5, 6 and so on, and rows 1 to 4 take no space.
// The line whose start reaches limit is still returned, and the walk stops after it.
std::vector<GridWidget::Line> GridWidget::lines(const std::vector<int>& twips, int fixed, int first,
                                                int limit) const {
    std::vector<Line> out;
    int edge = 0;  // twips: positions are the layer's, converted once
    auto add = [&](int i) {
        // Each edge is converted from the running twip total, so rounding never adds up across
        // many lines.
        const int from = to_px(edge);
        edge += twips[i];
        out.push_back({i, from, to_px(edge)});
        return from < limit;
    };
    const int n = static_cast<int>(twips.size());
    for (int i = 0; i < std::min(fixed, n); ++i)
        if (!add(i)) return out;
    for (int i = std::max(first, fixed); i < n; ++i)
        if (!add(i)) break;
    return out;
}

// Finds the smallest first scrolled index whose rows to the end still fit below the fixed ones.
// Walking back from n, a row is taken while the fixed part plus the taken rows stay within limit.
// If all rows fit, the result is fixed. If even the last row alone does not fit, first stays n and
// is clamped to n - 1, so the last row can still be reached.
int GridWidget::last_first(const std::vector<int>& twips, int fixed, int limit) const {
    const int n = static_cast<int>(twips.size());
    int fixed_twips = 0;
    for (int i = 0; i < std::min(fixed, n); ++i) fixed_twips += twips[i];
    int rest = 0;
    int first = n;
    while (first > fixed && to_px(fixed_twips + rest + twips[first - 1]) <= limit)
        rest += twips[--first];
    return std::min(std::max(first, fixed), std::max(fixed, n - 1));
}

void GridWidget::update_ranges() {
    const QSize view = viewport()->size();
    const int last_top = last_first(row_twips_, fixed_rows_, view.height());
    const int last_left = last_first(col_twips_, fixed_cols_, view.width());
    QScrollBar* v = verticalScrollBar();
    // Bar value 0 means the first scrolled row is on top, so the value is top_row_ minus the fixed
    // rows and the maximum is last_top minus them.
    v->setRange(0, std::max(0, last_top - fixed_rows_));
    // The page is the number of rows shown at the end of the scroll, at least 1 so paging always
    // moves.
    v->setPageStep(std::max(1, rows_ - last_top));
    v->setValue(top_row_ - fixed_rows_);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, last_left - fixed_cols_));
    h->setPageStep(std::max(1, cols_ - last_left));
    h->setValue(left_col_ - fixed_cols_);
}

// Right and bottom are inclusive in QRect, hence the - 1. A cell that is not drawn now, whether
// scrolled away or past the view, gives an empty rect.
QRect GridWidget::cell_rect(int row, int col) const {
    const QSize view = viewport()->size();
    for (const Line& r : lines(row_twips_, fixed_rows_, top_row_, view.height()))
        if (r.index == row)
            for (const Line& c : lines(col_twips_, fixed_cols_, left_col_, view.width()))
                if (c.index == col)
                    return QRect(QPoint(c.from, r.from), QPoint(c.to - 1, r.to - 1));
    return {};
}

QString GridWidget::cell_text(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return {};
    return cells_[row * cols_ + col];
}

// row and col are written only where a line is hit; the result is true only when the point lies in
// both a drawn row and a drawn column.
bool GridWidget::cell_at(QPoint p, int& row, int& col) const {
    const QSize view = viewport()->size();
    bool found_row = false, found_col = false;
    for (const Line& r : lines(row_twips_, fixed_rows_, top_row_, view.height()))
        if (p.y() >= r.from && p.y() < r.to) row = r.index, found_row = true;
    for (const Line& c : lines(col_twips_, fixed_cols_, left_col_, view.width()))
        if (p.x() >= c.from && p.x() < c.to) col = c.index, found_col = true;
    return found_row && found_col;
}

void GridWidget::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    const QSize view = viewport()->size();
    // The area past the last column or row shows as a slightly darker window colour.
    p.fillRect(viewport()->rect(), pal.color(QPalette::Window).darker(110));
    const auto row_lines = lines(row_twips_, fixed_rows_, top_row_, view.height());
    const auto col_lines = lines(col_twips_, fixed_cols_, left_col_, view.width());
    // The current cell and the other selection end are put in order, so a selection made in any
    // direction covers the same block.
    const int sel_r0 = std::min(row_, row_sel_), sel_r1 = std::max(row_, row_sel_);
    const int sel_c0 = std::min(col_, col_sel_), sel_c1 = std::max(col_, col_sel_);
    for (const Line& r : row_lines) {
        for (const Line& c : col_lines) {
            const QRect cell(QPoint(c.from, r.from), QPoint(c.to - 1, r.to - 1));
            // A column or row whose twips round to zero pixels makes an empty cell, which is not
            // drawn.
            if (cell.isEmpty()) continue;
            const bool fixed = r.index < fixed_rows_ || c.index < fixed_cols_;
            const bool current = r.index == row_ && c.index == col_;
            // Fixed cells and the current cell are never highlighted; the current one is shown
            // only by the focus frame.
            const bool selected = !fixed && !current && r.index >= sel_r0 && r.index <= sel_r1 &&
                                  c.index >= sel_c0 && c.index <= sel_c1;
            QColor back = pal.color(fixed ? QPalette::Button : QPalette::Base);
            QColor fore = pal.color(fixed ? QPalette::ButtonText : QPalette::Text);
            if (selected) {
                back = pal.color(QPalette::Highlight);
                fore = pal.color(QPalette::HighlightedText);
            }
            p.fillRect(cell, back);
            p.setPen(pal.color(fixed ? QPalette::Shadow : QPalette::Mid));
            // Only the right and bottom edges are drawn, so neighbouring cells share one line.
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            const QString text = cells_[r.index * cols_ + c.index];
            if (!text.isEmpty()) {
                p.setPen(fore);
                const QRect inner = cell.adjusted(text_margin_px, 0, -text_margin_px, 0);
                // Fixed cells always use the general alignment, whatever their column's code is.
                p.drawText(inner, cell_alignment(fixed ? 9 : col_align_[c.index], text), text);
            }
            if (current && !fixed && hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = cell.adjusted(0, 0, -1, -1);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
            }
        }
    }
}

// Mouse events on the viewport come here in the viewport's coordinates.
void GridWidget::mousePressEvent(QMouseEvent* e) {
    int row = 0, col = 0;
    // A press off every cell, with another button or with no handler does nothing here; the base
    // class still gets the event in every case.
    if (e->button() == Qt::LeftButton && on_cell_press &&
        cell_at(e->position().toPoint(), row, col))
        on_cell_press(row, col);
    QAbstractScrollArea::mousePressEvent(e);
}

void GridWidget::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // The focus frame is drawn only while the grid has focus, so losing focus needs a repaint too.
    viewport()->update();  // the current cell's focus frame
}

void GridWidget::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void GridWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A new view size changes how many rows fit and so the scroll ranges.
    update_ranges();
}

QWidget* Renderer::make_grid(ui::Control&, QWidget* parent) {
    return new GridWidget(parent);
}

void Renderer::connect_grid(ui::Control&, QWidget* w) {
    using namespace ui;
    auto* g = static_cast<GridWidget*>(w);
    g->on_cell_press = [this, g](int row, int col) {
        // Presses that arrive while the renderer is itself updating widgets are not the user's and
        // are dropped.
        if (syncing_) return;
        post_pressed<Grid>(g, [row, col](Grid& gr) { user_click_cell(gr, row, col); });
    };
    // Both bars scroll through the layer; one it refused (a transaction waits) shows the
    // layer's rows and columns again at the flush.
    QObject::connect(g->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, g](int value) {
        if (syncing_) return;
        // Adding the fixed rows back turns the bar value into the layer's top row; restore shows
        // the layer's state until it agrees.
        post_pressed<Grid>(g, [value](Grid& gr) { user_scroll(gr, value + gr.fixed_rows()); });
        restore(g);
    });
    QObject::connect(
        g->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, g](int value) {
            if (syncing_) return;
            post_pressed<Grid>(
                g, [value](Grid& gr) { user_scroll_cols(gr, value + gr.fixed_cols()); });
            restore(g);
        });
}

void Renderer::sync_grid(ControlView& v, unsigned bits) {
    // Any change of values, cell texts or geometry reloads the whole grid.
    if (bits & (d_state | d_items | d_geom))
        static_cast<GridWidget*>(v.widget)->show_grid(static_cast<ui::Grid&>(*v.control));
}

}  // namespace dvx::app
