/*
 * Keeps the story list in step with the editor's document and carries the list's actions back into
 * it. The document's headings are the source: a rebuild reads them, refills the shared TAkis list
 * and resets the model, while edits and moves change the document first and then rebuild. A story
 * and its heading are matched by the heading's id, held as the story's Kod. Typing only starts a
 * timer that rebuilds later, so the edit and double-click actions look the heading up again by
 * that id. SetAkis must come first, as a rebuild without a list does nothing.
 */
#include "storypanel.h"

#include "THaberDuzenleEkran.h"
#include "storytext.h"

#include <newsroom/TAkis.h>
#include <script/HtmlEditorYardimci.h>
#include <studio/editor/scripteditor.h>

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace studio {

namespace {

const QString kStoryMime = QStringLiteral("application/x-quillon-story");

QToolButton *Dugme(QWidget *parent, const char *name, const QString &text, const QString &hint,
                   bool checkable)
{
    auto *d = new QToolButton(parent);
    d->setObjectName(QLatin1String(name));
    d->setText(text);
    d->setToolTip(hint);
    d->setAccessibleName(hint);
    d->setCheckable(checkable);
    d->setAutoRaise(true);
    // Clicking the list's buttons leaves the focus where it was (the search edit closes when
    // it loses the focus); Tab reaches them.
    d->setFocusPolicy(Qt::TabFocus);
    return d;
}

// The top and the height of a heading in document coordinates.
std::pair<int, int> HeadingPlace(const QTextDocument *doc, const script::ScriptNode &h)
{
    const QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QTextBlock first = doc->findBlock(h.position);
    // When the end position finds no block, the first block serves for both ends. A heading from
    // 100 to 140 gives {100, 40}.
    const QTextBlock last = doc->findBlock(h.position + h.length);
    const QRectF top = layout->blockBoundingRect(first);
    const QRectF bottom = layout->blockBoundingRect(last.isValid() ? last : first);
    return {qRound(top.top()), qRound(bottom.bottom() - top.top())};
}

} // namespace

StoryPanel::StoryPanel(ScriptEditor *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("StoryPanel"));
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->setSpacing(2);

    auto *ust = new QHBoxLayout;
    ust->setContentsMargins(4, 0, 0, 0);
    StoryBaslik = new QLabel(QStringLiteral("Story List"), this);
    StoryBaslik->setObjectName(QStringLiteral("StoryBaslik"));
    StoryBaslik->setToolTip(QStringLiteral("Stories and bookmarks"));
    StoryBaslik->setMinimumWidth(0);
    StoryBaslik->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StoryAraPanel = new QWidget(this);
    StoryAraPanel->setObjectName(QStringLiteral("StoryAraPanel"));
    auto *ara = new QHBoxLayout(StoryAraPanel);
    ara->setContentsMargins(0, 0, 0, 0);
    StoryAra = new QLineEdit(StoryAraPanel);
    StoryAra->setObjectName(QStringLiteral("StoryAra"));
    StoryAra->setPlaceholderText(QStringLiteral("Search\u2026"));
    StoryAra->setAccessibleName(StoryAra->placeholderText());
    StoryAraBul = Dugme(StoryAraPanel, "StoryAraBul", QStringLiteral("Find"),
                        QStringLiteral("Find next"), false);
    // Enter in the search finds the next as this button does; tabbing onto it would close the
    // search it belongs to.
    StoryAraBul->setFocusPolicy(Qt::NoFocus);
    ara->addWidget(StoryAra, 1);
    ara->addWidget(StoryAraBul);
    StoryAraGoster
        = Dugme(this, "StoryAraGoster", QStringLiteral("Find"), QStringLiteral("Search"), true);
    HaberListeTakip = Dugme(this, "HaberListeTakip", QStringLiteral("Follow"),
                            QStringLiteral("Follow the prompter"), true);
    HaberListeTakip->setChecked(true);
    HaberListeDuzenle = Dugme(this, "HaberListeDuzenle", QStringLiteral("Edit"),
                              QStringLiteral("Edit Story"), false);
    HaberListeDuzenle->setEnabled(false);
    // Buttons that move the selected story one place; the list offers dragging instead, so they
    // stay hidden.
    HaberListeTasiYukari = Dugme(this, "HaberListeTasiYukari", QStringLiteral("\u2191"),
                                 QStringLiteral("Move Up"), false);
    HaberListeTasiAsagi = Dugme(this, "HaberListeTasiAsagi", QStringLiteral("\u2193"),
                                QStringLiteral("Move Down"), false);
    HaberListeTasiYukari->hide();
    HaberListeTasiAsagi->hide();
    ust->addWidget(StoryBaslik, 1);
    ust->addWidget(StoryAraPanel, 1);
    ust->addWidget(StoryAraGoster);
    ust->addWidget(HaberListeTakip);
    ust->addWidget(HaberListeDuzenle);
    ust->addWidget(HaberListeTasiYukari);
    ust->addWidget(HaberListeTasiAsagi);
    yerlesim->addLayout(ust);

    HaberListe = new StoryGrid(this);
    HaberListe->setObjectName(QStringLiteral("HaberListe"));
    HaberListe->setAccessibleName(StoryBaslik->text());
    HaberListe->setStyleSheet(
        QStringLiteral("QTableView { background: %1; gridline-color: #3A3A3A;"
                       " selection-background-color: #3D5A80; }")
            .arg(QColor::fromRgba(StoryListDelegate::kGridBackground).name()));
    HaberListeModel = new StoryListModel(this);
    HaberListe->setModel(HaberListeModel);
    HaberListeCizim = new StoryListDelegate(HaberListeModel, this);
    HaberListe->setItemDelegate(HaberListeCizim);
    HaberListe->setColumnWidth(StoryListModel::HaberListe_Sira, kSiraGenislik);
    yerlesim->addWidget(HaberListe, 1);

    // As a child of the viewport the line shares the coordinates of rowAt() and visualRect(), and
    // it lies over the rows.
    HaberListeTasiCizgi = new QFrame(HaberListe->viewport());
    HaberListeTasiCizgi->setObjectName(QStringLiteral("HaberListeTasiCizgi"));
    HaberListeTasiCizgi->setStyleSheet(
        QStringLiteral("QFrame { border-top: 2px dotted #7FFFD4; background: transparent; }"));
    HaberListeTasiCizgi->setAttribute(Qt::WA_TransparentForMouseEvents);
    HaberListeTasiCizgi->hide();

    HaberListeGuncelleSaat = new QTimer(this);
    HaberListeGuncelleSaat->setObjectName(QStringLiteral("HaberListeGuncelleSaat"));
    HaberListeGuncelleSaat->setInterval(1000);
    // Each start pushes the one shot back: edits at 0, 0.4 and 0.8 seconds give a single rebuild
    // at 1.8.
    HaberListeGuncelleSaat->setSingleShot(true);

    connect(HaberListeGuncelleSaat, &QTimer::timeout, this,
            &StoryPanel::HaberListeGuncelleSaatTimer);
    // This selection model was created by setModel() above, so the connection must come after it;
    // another setModel() would need it made again.
    connect(HaberListe->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &StoryPanel::HaberListeSelChanged);
    // A reset clears the selection without selectionChanged, so the Edit button would keep a stale
    // state without this.
    connect(HaberListeModel, &QAbstractItemModel::modelReset, this,
            &StoryPanel::HaberListeSelChanged);
    connect(HaberListe, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { HaberListeCellDblClick(i.row()); });
    connect(HaberListeDuzenle, &QToolButton::clicked, this, &StoryPanel::HaberListeDuzenleClick);
    connect(HaberListeTasiYukari, &QToolButton::clicked, this, [this] { HaberListeTasiClick(-1); });
    connect(HaberListeTasiAsagi, &QToolButton::clicked, this, [this] { HaberListeTasiClick(1); });
    connect(HaberListeTakip, &QToolButton::clicked, this, &StoryPanel::HaberListeTakipClick);
    connect(StoryAraBul, &QToolButton::clicked, this, &StoryPanel::StoryAraBulClick);
    connect(StoryAraGoster, &QToolButton::clicked, this, &StoryPanel::StoryAraGosterClick);
    HaberListe->startDrag = [this](int row) { HaberListeCellClick(row); };
    HaberListe->dragOver = [this](QDragMoveEvent *e) {
        if (!HaberListeDragOver(e->position().toPoint()))
            return false;
        e->setDropAction(Qt::MoveAction);
        e->accept();
        return true;
    };
    HaberListe->dragDrop = [this](QDropEvent *e) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
        HaberListeDragDrop();
    };
    HaberListe->dragEnd = [this] { HaberListeDragEnd(); };
    HaberListe->installEventFilter(this);
    StoryAra->installEventFilter(this);

    // Every edit restarts the one-second rebuild; scrolling and zooming re-mark the stories in
    // the editor's view.
    connect(m_editor, &ScriptEditor::contentsChanged, HaberListeGuncelleSaat,
            qOverload<>(&QTimer::start));
    connect(m_editor, &ScriptEditor::scrolled, this, &StoryPanel::HaberListeGorunenBasliklariSec);
    connect(m_editor, &ScriptEditor::zoomChanged, this,
            &StoryPanel::HaberListeGorunenBasliklariSec);
    m_editor->installEventFilter(this);
}

void StoryPanel::SetAkis(TAkis *Akis)
{
    // Panel and model hold the same pointer: what a rebuild writes through m_akis is what the grid
    // reads. The list must outlive its use here.
    m_akis = Akis;
    HaberListeModel->setAkis(Akis);
}

void StoryPanel::SetEngine(std::function<bool()> Bagli, std::function<QString()> AktifHaber)
{
    HaberListeCizim->connected = std::move(Bagli);
    HaberListeCizim->activeStory = std::move(AktifHaber);
}

// Rebuilds the list from the headings. Ustteki is the row to bring to the top; a negative value
// keeps the current scroll position.
void StoryPanel::HaberListeGuncelle(int Ustteki)
{
    HaberListeGuncelleSaat->stop();
    if (!m_akis)
        return;
    QTextDocument *doc = m_editor->document();
    const int secili = SeciliSira();
    const int ustSira = HaberListe->topRow();
    auto headers = HeaderNodes(doc);
    if (!headers) {
        HaberListeBosalt();
        return;
    }
    // New ids change the headings' formats: their nodes are read again. They are the rebuild's
    // own change and start no second rebuild (with live update on, a second push).
    if (EnsureStoryIds(doc, headers)) {
        headers = HeaderNodes(doc);
        HaberListeGuncelleSaat->stop();
    }

    // Between HaberleriSil() and the model's reset the view's row count no longer fits the
    // stories, so painting waits until rows, marks and scroll are set.
    HaberListe->setUpdatesEnabled(false);
    m_akis->HaberleriSil();
    for (const script::ScriptNode &h : *headers) {
        const QString sayfa = h.element.attribute(u"name");
        PAkisHaber s
            = m_akis->HaberEkle(h.element.attribute(u"id"), storyTitle(headingText(doc, h), sayfa));
        s->Sayfa = sayfa;
        s->NesneGorunuyor = false;
    }
    HaberListeModel->reset();
    // The headings just read place the stories: the document is not walked a second time.
    QHash<QString, script::ScriptNode> basliklar;
    basliklar.reserve(headers->size());
    for (const script::ScriptNode &h : *headers)
        basliklar.insert(h.element.attribute(u"id"), h);
    GorunenleriIsaretle(basliklar);
    // The selection and the scrolling survive the rebuild while their rows exist.
    const int adet = HaberListeModel->rowCount();
    // Selection goes by row, not by story: row 4 is selected again only if at least five stories
    // remain.
    if (secili >= 0 && secili < adet)
        HaberListe->selectRow(secili);
    HaberListe->setTopRow(ustSira);
    HaberListe->setUpdatesEnabled(true);
    if (Ustteki >= 0 && Ustteki != HaberListe->topRow())
        HaberListe->setTopRow(Ustteki);
    // Sent last, when list, marks and selection agree; the branch for no headings returns without
    // it.
    Q_EMIT HaberListeYenilendi();
}

void StoryPanel::HaberListeBosalt()
{
    if (m_akis)
        m_akis->HaberleriSil();
    HaberListeModel->reset();
}

int StoryPanel::HaberListeKodBul(const QString &Kod) const
{
    // Lists of fewer than two stories yield -1 even for a code they hold, so callers get no row to
    // follow.
    if (Kod.isEmpty() || !m_akis || HaberListeModel->rowCount() < 2)
        return -1;
    return m_akis->HaberBul(Kod);
}

void StoryPanel::HaberListeGorunenBasliklariSec()
{
    if (!m_akis || m_akis->Haberler.size() < 2)
        return;
    QHash<QString, script::ScriptNode> basliklar;
    if (const auto nodes = FindNodesByTag(m_editor->document(), QStringLiteral("h1"))) {
        for (const script::ScriptNode &n : *nodes) {
            const QString id = n.element.attribute(u"id");
            // The first heading with an id wins; a plain insert would let a later duplicate
            // replace it.
            if (!basliklar.contains(id))
                basliklar.insert(id, n);
        }
    }
    GorunenleriIsaretle(basliklar);
}

void StoryPanel::GorunenleriIsaretle(const QHash<QString, script::ScriptNode> &Basliklar)
{
    if (!m_akis || m_akis->Haberler.size() < 2)
        return;
    const QTextDocument *doc = m_editor->document();
    // Widget pixels become document units here: 600 pixels at 150 % zoom cover 400, so a view from
    // 1000 ends at 1400.
    const double olcek = m_editor->zoom() / 100.0;
    const int ust = m_editor->scrollTop();
    const int alt = ust + qRound(m_editor->viewport()->height() / olcek);
    bool gorunenVar = false;
    int sonUstteki = 0;
    for (int i = 0; i < m_akis->Haberler.size(); ++i) {
        PAkisHaber s = m_akis->Haberler[i];
        const auto it = Basliklar.constFind(s->Kod);
        // A story whose heading is not found keeps its earlier mark until the next rebuild.
        if (it == Basliklar.constEnd())
            continue;
        const auto [y, h] = HeadingPlace(doc, *it);
        // In view means touching the top edge or showing at least the upper half at the bottom.
        // With a view of 1000 to 1400 and a height of 40, tops from 960 to 1380 count.
        s->NesneGorunuyor = ust - h <= y && alt - h / 2 >= y;
        if (!gorunenVar) {
            if (s->NesneGorunuyor)
                gorunenVar = true;
            else if (y < ust)
                sonUstteki = i;
        }
    }
    // With no heading in view, the text on screen belongs to the last heading above it. For
    // headings of height 40 at 200, 900 and 2000 and a view of 1000 to 1400, story 1 is marked;
    // with none above, story 0.
    if (!gorunenVar)
        m_akis->Haberler[sonUstteki]->NesneGorunuyor = true;
    // The marks are set on the stories directly, with no model signal, so the repaint is asked for
    // here.
    HaberListe->viewport()->update();
}

void StoryPanel::HaberListeTakipClick()
{
    HaberListe->viewport()->update();
    if (HaberListeModel->rowCount() == 0 || !HaberListeTakip->isChecked()
        || !HaberListeCizim->activeStory)
        return;
    const int i = HaberListeKodBul(HaberListeCizim->activeStory());
    if (i < 0)
        return;
    // Scrolls only when the active row is out of view. With top row 10 and 8 visible rows, row 18
    // makes 12 the top, which leaves one row below it; row 5 becomes the top itself.
    const int ust = HaberListe->topRow();
    const int gorunen = HaberListe->visibleRows();
    if (i < ust)
        HaberListe->setTopRow(i);
    else if (i > ust + gorunen - 1)
        HaberListe->setTopRow(qMax(0, i - gorunen + 2));
}

void StoryPanel::HaberListeGuncelleSaatTimer()
{
    HaberListeGuncelle(-1);
}

void StoryPanel::HaberListeResized()
{
    HaberListe->setColumnWidth(StoryListModel::HaberListe_Baslik,
                               qMax(0, HaberListe->width() - kSiraGenislik - 20));
}

void StoryPanel::HaberListeSelChanged()
{
    HaberListeDuzenle->setEnabled(SeciliSira() >= 0);
}

void StoryPanel::HaberListeCellClick(int Row)
{
    // Forgets the target of an earlier drag; HaberTasi() does nothing with -1.
    HaberListeDragSira = -1;
    if (HaberListeModel->rowCount() == 0 || Row < 0)
        return;
    // The drop moves the selected story, not a row read from the drag, so the dragged row has to
    // be selected first.
    HaberListe->selectRow(Row);
    const int sol = HaberListe->columnViewportPosition(StoryListModel::HaberListe_Sira);
    const int sag = HaberListe->columnViewportPosition(StoryListModel::HaberListe_Baslik)
        + HaberListe->columnWidth(StoryListModel::HaberListe_Baslik);
    HaberListeTasiCizgi->setGeometry(sol + 3, 0, sag - sol, 2);

    // The grid is the drag's source, which its drag handlers compare with themselves before
    // accepting.
    auto *surukle = new QDrag(HaberListe);
    auto *veri = new QMimeData;
    veri->setData(kStoryMime, QByteArray::number(Row));
    surukle->setMimeData(veri);
    QPixmap resim(HaberListe->columnWidth(StoryListModel::HaberListe_Sira),
                  qMax(1, HaberListe->rowHeight(Row)));
    // The picture is transparent, which leaves it to the dotted line to show where the story will
    // go.
    resim.fill(Qt::transparent);
    surukle->setPixmap(resim);
    // exec() returns when the drag is over; the drag-over and drop handlers run inside it. The
    // line is then hidden for a cancelled drag too.
    surukle->exec(Qt::MoveAction);
    HaberListeDragEnd();
}

void StoryPanel::HaberListeCellDblClick(int Row)
{
    const TAkisHaber *s = HaberListeModel->story(Row);
    if (!s)
        return;
    QTextDocument *doc = m_editor->document();
    // Looked up by code, since the list may lag the document by the timer's second; a deleted
    // heading ends it here.
    const auto h = headingByCode(doc, s->Kod);
    if (!h)
        return;
    QTextCursor imlec(doc);
    imlec.setPosition(h->position);
    m_editor->setTextCursor(imlec);
    // Comes after the cursor, whose placing may scroll the editor; the heading should end at the
    // top.
    m_editor->setScrollTop(HeadingPlace(doc, *h).first);
    m_editor->setFocus();
}

bool StoryPanel::HaberListeDragOver(const QPoint &Pos)
{
    const int r = HaberListe->rowAt(Pos.y());
    HaberListeTasiCizgi->setVisible(r >= 0);
    if (r < 0)
        return false;
    const QRect hucre = HaberListe->visualRect(HaberListeModel->index(r, 0));
    // The target is a gap between rows, from 0 to the row count. If row 2 spans 60 to 89, its
    // middle is 74: a position of 70 gives gap 2, before the row, and 80 gives gap 3, after it.
    const int orta = (hucre.top() + hucre.bottom()) / 2;
    int cizgi;
    if (Pos.y() < orta) {
        HaberListeDragSira = r;
        cizgi = hucre.top();
    } else {
        HaberListeDragSira = r + 1;
        cizgi = hucre.bottom();
    }
    HaberListeTasiCizgi->move(HaberListeTasiCizgi->x(), qMax(0, cizgi - 1));
    HaberListeTasiCizgi->raise();
    // Near the grid's edges the list scrolls, one step per event.
    if (Pos.y() < 20)
        HaberListe->setTopRow(HaberListe->topRow() - 1);
    else if (Pos.y() >= HaberListe->viewport()->height() - 20)
        HaberListe->setTopRow(HaberListe->topRow() + 1);
    return true;
}

void StoryPanel::HaberListeDragDrop()
{
    HaberListeTasiCizgi->hide();
    const int d = HaberListeDragSira;
    HaberListeDragSira = -1;
    HaberTasi(d);
}

void StoryPanel::HaberListeTasiClick(int Yon)
{
    const int r = SeciliSira();
    if (r < 0 || (Yon < 0 && r == 0) || (Yon > 0 && r + 1 >= HaberListeModel->rowCount()))
        return;
    // Targets count gaps before the story is taken out: row 2 moves down through gap 4 and lands
    // on row 3.
    HaberTasi(Yon < 0 ? r - 1 : r + 2);
}

void StoryPanel::HaberTasi(int d)
{
    const int r = SeciliSira();
    // Gaps r and r + 1 lie on either side of the story itself, so it would not move.
    if (r < 0 || d < 0 || d == r || d == r + 1)
        return;
    QTextDocument *doc = m_editor->document();
    EnsureStoryIds(doc);
    MoveStoryByIndex(doc, r, d);
    HaberListeGuncelle(-1);
    // The rebuild reselects row r, now another story. Taking the story out shifts later rows up by
    // one: from 1 to gap 4 it lands on 3, from 4 to gap 1 on 1.
    const int n = d > r ? d - 1 : d;
    if (n != SeciliSira())
        SiraSec(n);
}

void StoryPanel::HaberListeDragEnd()
{
    // Also runs when the drag merely leaves the grid and may come back, so the target is left
    // alone.
    HaberListeTasiCizgi->hide();
}

void StoryPanel::HaberListeDuzenleClick()
{
    const int r = SeciliSira();
    const TAkisHaber *s = HaberListeModel->story(r);
    if (!s)
        return;
    QTextDocument *doc = m_editor->document();
    const auto h = headingByCode(doc, s->Kod);
    if (!h)
        return;
    // The dialog's edit holds one line: line breaks of the heading read as blanks.
    QString baslik = headingText(doc, *h, true).replace(u'\n', u' ').trimmed();
    QString sayfa = h->element.attribute(u"name");
    if (!OpenStoryEditDialog(this, baslik, sayfa))
        return;
    writeHeading(doc, *h, baslik, sayfa, m_editor->scriptStyle());
    HaberListeGuncelle(-1);
    Q_EMIT HaberDuzenlendi();
    if (SeciliSira() != r && r < HaberListeModel->rowCount())
        SiraSec(r);
    m_editor->viewport()->update();
}

void StoryPanel::StoryAraBulClick()
{
    const int adet = HaberListeModel->rowCount();
    const QString metin = StoryAra->text().trimmed();
    if (adet < 2 || metin.isEmpty())
        return;
    const auto uyar = [&](int i) {
        return containsIgnoringCase(HaberListeModel->story(i)->Baslik, metin, AraDil);
    };
    // Starts after the selected row and wraps round to it: with 6 stories and row 3 selected the
    // order is 4, 5, 0, 1, 2, 3. With none selected, -1 makes the first loop cover all rows.
    const int secili = SeciliSira();
    for (int i = secili + 1; i < adet; ++i) {
        if (uyar(i)) {
            SiraSec(i);
            return;
        }
    }
    for (int i = 0; i <= secili; ++i) {
        if (uyar(i)) {
            if (i != secili)
                SiraSec(i);
            return;
        }
    }
}

void StoryPanel::StoryAraGosterClick()
{
    const bool acik = StoryAraGoster->isChecked();
    // Label and search take the same place, one at a time. The button takes no focus on a click,
    // or the edit's focus loss would uncheck it and the click would open the search again.
    StoryAraPanel->setVisible(acik);
    StoryBaslik->setVisible(!acik);
    if (acik)
        StoryAra->setFocus();
}

int StoryPanel::SeciliSira() const
{
    const QModelIndexList satirlar = HaberListe->selectionModel()->selectedRows();
    return satirlar.isEmpty() ? -1 : satirlar.first().row();
}

void StoryPanel::SiraSec(int Row)
{
    HaberListe->selectRow(Row);
    HaberListe->scrollTo(HaberListeModel->index(Row, 0));
}

bool StoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == HaberListe && event->type() == QEvent::Resize) {
        HaberListeResized();
    } else if (watched == m_editor && event->type() == QEvent::Resize) {
        HaberListeGorunenBasliklariSec();
    } else if (watched == StoryAra && event->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(event)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            StoryAraBulClick();
            // The text stays selected: another Enter finds the next match, typing starts a new
            // search. Returning true keeps the key from the edit and its parents.
            StoryAra->selectAll();
            return true;
        }
        if (tus == Qt::Key_Escape) {
            // setChecked() emits no clicked signal, so the handler is called directly.
            StoryAraGoster->setChecked(false);
            StoryAraGosterClick();
            return true;
        }
    } else if (watched == StoryAra && event->type() == QEvent::FocusOut) {
        // The event still goes on to the edit, which has to handle its own loss of focus.
        StoryAraGoster->setChecked(false);
        StoryAraGosterClick();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace studio
