#pragma once

// The story list beside the script editor: one row per story heading of the editor's script,
// rebuilt one second after the last edit (HaberListeGuncelleSaat) or at once when asked. It
// shows which stories are in the editor's view and which one the engine shows, follows the
// engine's active story, jumps to a story on a double-click, reorders stories by dragging their
// number, finds a story by a piece of its title and edits a story's title and page. The stories
// are kept in the window's TAkis (EditorAkis), which the panel fills. Main thread.

#include "storylist.h"

#include <QHash>
#include <QLocale>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class TAkis;

namespace script {
struct ScriptNode;
}

namespace studio {

class ScriptEditor;

class StoryPanel : public QWidget
{
    Q_OBJECT

public:
    StoryPanel(ScriptEditor *editor, QWidget *parent = nullptr);

    // The stories the list shows and rebuilds (owned by the window).
    void SetAkis(TAkis *Akis);
    // The engine link's state: connected, and the code of the story the engine shows.
    void SetEngine(std::function<bool()> Bagli, std::function<QString()> AktifHaber);

    // Rebuilds the list from the editor's headings; Ustteki >= 0 makes that row the top row.
    void HaberListeGuncelle(int Ustteki);
    // Empties the list and its stories (the editor's text is left as it is).
    void HaberListeBosalt();
    // The index of the story with the code Kod; -1 when Kod is empty, the list holds fewer than
    // two stories, or none has that code.
    int HaberListeKodBul(const QString &Kod) const;
    // Marks the stories in the editor's view and repaints the list.
    void HaberListeGorunenBasliklariSec();
    // Brings the engine's active story into the list's view (while following is on).
    void HaberListeTakipClick();

    void HaberListeGuncelleSaatTimer();
    void HaberListeResized();
    void HaberListeSelChanged();
    // A press in the number column of Row that moved far enough: the row's drag starts.
    void HaberListeCellClick(int Row);
    void HaberListeCellDblClick(int Row);
    // A drag over the grid at Pos (viewport coordinates): where the story would land; false
    // when no row is under the pointer.
    bool HaberListeDragOver(const QPoint &Pos);
    void HaberListeDragDrop();
    void HaberListeDragEnd();
    void HaberListeDuzenleClick();
    // Moves the selected story one place up (Yon < 0) or down.
    void HaberListeTasiClick(int Yon);
    void StoryAraBulClick();
    void StoryAraGosterClick();

    // The selected row, -1 when none; selecting a row scrolls it into view.
    int SeciliSira() const;
    void SiraSec(int Row);

    StoryGrid *HaberListe = nullptr;
    StoryListModel *HaberListeModel = nullptr;
    StoryListDelegate *HaberListeCizim = nullptr;
    QLabel *StoryBaslik = nullptr;
    QToolButton *StoryAraGoster = nullptr;
    QWidget *StoryAraPanel = nullptr;
    QLineEdit *StoryAra = nullptr;
    QToolButton *StoryAraBul = nullptr;
    QToolButton *HaberListeDuzenle = nullptr;
    QToolButton *HaberListeTakip = nullptr;
    QToolButton *HaberListeTasiYukari = nullptr;
    QToolButton *HaberListeTasiAsagi = nullptr;
    QFrame *HaberListeTasiCizgi = nullptr;
    QTimer *HaberListeGuncelleSaat = nullptr;
    // The row before which a dragged story would land; -1 outside a drag.
    int HaberListeDragSira = -1;
    // The letter case of the search follows this locale (the user's).
    QLocale AraDil;

    // The width of the number column.
    static constexpr int kSiraGenislik = 41;

Q_SIGNALS:
    // The list was rebuilt (with live update on the window pushes the script).
    void HaberListeYenilendi();
    // A story's heading was rewritten by the story edit dialog.
    void HaberDuzenlendi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves the selected story in front of the story of row d (the row count: to the end).
    void HaberTasi(int d);
    // Marks the stories in the editor's view, their headings found by code in Basliklar.
    void GorunenleriIsaretle(const QHash<QString, script::ScriptNode> &Basliklar);

    ScriptEditor *m_editor;
    TAkis *m_akis = nullptr;
};

} // namespace studio
