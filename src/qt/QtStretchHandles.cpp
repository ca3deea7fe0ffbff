/*
 * Draws a draggable frame over a control on its form's window and turns a finished drag into a
 * move of the control. Attach picks the control and subscribes to its changes, and Place then
 * creates, positions or hides the frame. While the mouse is down just the frame moves; on release
 * its rectangle is converted from pixels to twips and goes through Stretch to the control, then to
 * the dialog's event. A geometry notice from the control runs Place again, so the frame follows
 * moves made by code too.
 */
#include "qt/QtStretchHandles.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

#include "platform/ui/Form.h"
#include "qt/FormWindow.h"
#include "qt/QtUi.h"
#include "qt/RunInput.h"
#include "qt/Twips.h"

namespace mdg::qt {

namespace {

constexpr int kGrip = 6;      // side of a square, in pixels
constexpr int kSmallest = 4;  // a control keeps at least this size, in pixels

// Where a drag starts: one of the eight squares, or the frame (moving).
enum Hit {
  // The values from kTopLeft on, starting at 0, are indexes into the array Grips returns, so both
  // must keep the same clockwise order.
  kMove = -1,
  kTopLeft,
  kTop,
  kTopRight,
  kRight,
  kBottomRight,
  kBottom,
  kBottomLeft,
  kLeft
};

// The squares of an inner rectangle, in the frame's coordinates.
std::array<QRect, 8> Grips(const QRect& inner) {
  constexpr int h = kGrip / 2;
  const int l = inner.left(), r = inner.right(), t = inner.top(), b = inner.bottom();
  const int cx = inner.center().x(), cy = inner.center().y();
  const auto at = [](int x, int y) { return QRect(x - h, y - h, kGrip, kGrip); };
  return {at(l, t), at(cx, t), at(r, t), at(r, cy), at(r, b), at(cx, b), at(l, b), at(l, cy)};
}

}  // namespace

// The frame and squares drawn around the selected control. Its geometry is
// the control's rectangle grown by half a square on each side.
class QtStretchHandles::Frame : public QWidget {
 public:
  Frame(QtStretchHandles& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("MhStretch1"));
    setCursor(Qt::SizeAllCursor);
  }

  // The control's rectangle in the window, in pixels.
  void Place(const QRect& control) {
    // With kGrip 6 the margin is 3 pixels: a control at (10, 20) sized 100 by 30 gives a frame at
    // (7, 17) sized 106 by 36. mouseReleaseEvent takes the same margin off again.
    setGeometry(control.adjusted(-kGrip / 2, -kGrip / 2, kGrip / 2, kGrip / 2));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(Inner());
    p.setPen(Qt::black);
    for (const QRect& g : Grips(Inner())) p.fillRect(g, Qt::black);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    hit_ = kMove;
    const std::array<QRect, 8> grips = Grips(Inner());
    for (int i = 0; i < 8; ++i) {
      // There is no break, so where squares overlap on a small control the last match wins. A
      // press outside the squares leaves kMove.
      if (grips[static_cast<std::size_t>(i)].contains(event->position().toPoint())) hit_ = i;
    }
    // Global coordinates, because the frame moves under the pointer during the drag and local ones
    // would shift with it.
    start_ = event->globalPosition().toPoint();
    start_geometry_ = geometry();
    dragging_ = true;
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_) return;
    // Computed from the geometry at the press, not from the previous step, so a drag past the size
    // limit and back does not drift.
    setGeometry(Dragged(event->globalPosition().toPoint() - start_));
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    const QRect control = Dragged(event->globalPosition().toPoint() - start_)
                              .adjusted(kGrip / 2, kGrip / 2, -kGrip / 2, -kGrip / 2);
    owner_.Stretch(ToTwips(control.x()), ToTwips(control.y()), ToTwips(control.width()),
                   ToTwips(control.height()));
  }

 private:
  QRect Inner() const {
    // The extra pixel is there because drawRect with a one-pixel pen paints one pixel past the
    // rectangle's width and height. For a frame 106 wide the result is 99 wide, and the outline
    // covers the control's 100 pixels.
    return rect().adjusted(kGrip / 2, kGrip / 2, -kGrip / 2 - 1, -kGrip / 2 - 1);
  }

  // The frame's geometry after dragging by delta.
  QRect Dragged(const QPoint& delta) const {
    QRect r = start_geometry_;
    // The frame includes half a square on each side, so its minimum is the control's plus kGrip,
    // 10 pixels. A frame from 7 to 112 whose left edge is dragged by 200 stops at 102, as min(207,
    // 112 - 10), and the right edge stays put.
    const int min = kSmallest + kGrip;
    switch (hit_) {
      case kMove:
        r.translate(delta);
        return r;
      case kTopLeft:
      case kLeft:
      case kBottomLeft:
        r.setLeft(std::min(r.left() + delta.x(), r.right() - min));
        break;
      case kTopRight:
      case kRight:
      case kBottomRight:
        r.setRight(std::max(r.right() + delta.x(), r.left() + min));
        break;
      default:
        break;
    }
    // A second switch, so that corners, already handled for their horizontal edge above, get their
    // vertical edge here.
    switch (hit_) {
      case kTopLeft:
      case kTop:
      case kTopRight:
        r.setTop(std::min(r.top() + delta.y(), r.bottom() - min));
        break;
      case kBottomLeft:
      case kBottom:
      case kBottomRight:
        r.setBottom(std::max(r.bottom() + delta.y(), r.top() + min));
        break;
      default:
        break;
    }
    return r;
  }

  QtStretchHandles& owner_;
  int hit_ = kMove;
  bool dragging_ = false;
  QPoint start_;
  QRect start_geometry_;
};

QtStretchHandles::QtStretchHandles(QtUi& ui, ICustomizationEvents& events)
    : ui_(&ui), events_(&events) {}

QtStretchHandles::~QtStretchHandles() {
  // The window is the frame's Qt parent and may have deleted it already; the QPointer is then null
  // and the delete does nothing.
  delete frame_.data();
}

void QtStretchHandles::SetContainer(controls::ControlContainer* container) {
  container_ = container;
}

void QtStretchHandles::SetVisible(bool visible) {
  visible_ = visible;
  Place();
}

void QtStretchHandles::SetLeft(Long left) {
  left_ = left;
  Place();
}

void QtStretchHandles::Attach(controls::Control& control) {
  control_ = &control;
  // The control's own container takes precedence over one given through SetContainer.
  if (control.Container() != nullptr) container_ = control.Container();
  visible_ = true;
  // Drops a parked left edge; otherwise Place would keep putting the frame there instead of at the
  // control.
  left_.reset();
  control_changed_ = control.Changed().Connect([this](controls::Property what) {
    if (what == controls::Property::kGeometry || what == controls::Property::kVisible) Place();
  });
  if (container_ != nullptr) {
    // A control that leaves its form (the form unloads) takes the handles along.
    container_changed_ = container_->ControlsChanged().Connect([this] {
      if (control_ != nullptr && control_->Container() != container_) Release();
    });
  }
  Place();
}

void QtStretchHandles::Release() {
  control_changed_.Disconnect();
  container_changed_.Disconnect();
  control_ = nullptr;
  visible_ = false;
  Place();
}

bool QtStretchHandles::Shown() const {
  // isVisibleTo asks whether the frame would show along with its window, so the answer does not
  // depend on the window itself being on screen. A right edge below 0 means the frame is parked
  // wholly off to the left.
  return frame_ != nullptr && frame_->isVisibleTo(frame_->parentWidget()) &&
         frame_->geometry().right() >= 0;
}

QWidget* QtStretchHandles::WindowOfContainer() const {
  // Handles are drawn just for containers that are forms; for others Place finds no window and
  // hides the frame.
  const auto* form = dynamic_cast<const ui::Form*>(container_);
  if (form == nullptr || ui_ == nullptr) return nullptr;
  return ui_->WindowOf(*form);
}

void QtStretchHandles::Place() {
  QWidget* window = WindowOfContainer();
  if (control_ == nullptr || window == nullptr) {
    if (frame_ != nullptr) frame_->hide();
    return;
  }
  // A frame belongs to one window. When the control's form has another window than before, the old
  // frame is deleted and a new one made there.
  if (frame_ == nullptr || frame_->parentWidget() != window) {
    delete frame_.data();
    frame_ = new Frame(*this, window);
    if (auto* form_window = qobject_cast<FormWindow*>(window)) form_window->SetOverlay(frame_);
  }
  QRect at = PixelRect(*control_);
  // moveLeft keeps the width, so parking shifts the frame without resizing it.
  if (left_) at.moveLeft(ToPixels(*left_));
  frame_->Place(at);
  frame_->setVisible(visible_);
  frame_->raise();
}

void QtStretchHandles::Stretch(Long left, Long top, Long width, Long height) {
  // The pointers are copied to locals so that the lambda captures them and not this; the event
  // handler may then release the handles without affecting it. The move comes before the event
  // because a listener such as QtLocalizer::HandleMoved reads the new place from the control.
  controls::Control* control = control_;
  if (control == nullptr) return;
  ICustomizationEvents* events = events_;
  RunInput([=] {
    control->Move(left, top, width, height);
    events->MhStretch1_Stretched();
  });
}

}  // namespace mdg::qt
