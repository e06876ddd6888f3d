#pragma once

// The studio's preview of the engine's picture: the capture of the local engine window, the
// picture's place in the preview frame (mirror and flip keep an 8-pixel border), and the view
// that draws it. Main thread.

#include <tessaris/x11windows.h>

#include <QImage>
#include <QRect>
#include <QWidget>

namespace TProYardimci {

// The local engine window's class and title.
inline constexpr char kEngineWindowClass[] = "FMTQNEngine";
inline constexpr char kEngineWindowTitle[] = "Quillon Engine";

// Captures the window's client area at its own size into Target; false, with Target unchanged,
// when the capture fails. The quality flag has no effect.
bool EngineEkranYakala(tessaris::X11Window Window, QImage &Target, bool Kalite);
// The same for the local engine window (class "FMTQNEngine", title "Quillon Engine"); false when
// there is none.
bool EngineEkranYakala(QImage &Target, bool Kalite);

} // namespace TProYardimci

namespace panel {

// The picture's place in the preview frame: 8 pixels inside it on every side; Mirror draws it
// right to left and Flip upside down, in the same place.
struct PreviewPlacement
{
    QRect rect;
    bool mirrored = false;
    bool flipped = false;
};
PreviewPlacement previewPlacement(const QRect &frame, bool mirror, bool flip);

// The preview picture (Onizle): shows its picture fitted into its bounds, centred, mirrored and
// flipped as placed. Takes no mouse input.
class PreviewView : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void setPlacement(bool mirrored, bool flipped);
    bool mirrored() const { return m_mirrored; }
    bool flipped() const { return m_flipped; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scaleToView();

    QImage m_picture;
    QImage m_scaled; // the picture at the size it is drawn
    bool m_mirrored = false;
    bool m_flipped = false;
};

} // namespace panel
