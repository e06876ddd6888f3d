#pragma once

#include "panelcommands.h"

#include <common/TAyarStudio.h>

#include <QString>

class TGlobalTuslar;

namespace panel {

// The main window's side of the panel: the controls and services the triggers read and drive.
// Sends go through IstemciKomutGonder (CommandSink). Main thread.
class PanelHost : public CommandSink
{
public:
    // The engine client is connected.
    virtual bool engineConnected() const = 0;
    // Selects the local engine when no engine is selected; tells whether the local one is.
    virtual bool localEngineChosen() = 0;
    // Presses the connect button and runs its click: connects, or, when that click has just
    // started the local engine, begins to wait for it (EngineWaitOver follows).
    virtual void connectEngine() = 0;
    // The connect waits for the local engine the studio has just started.
    virtual bool engineStarting() const = 0;
    // The script, style, page colour and marker as they are now.
    virtual PushContent pushContent() = 0;
    // The marker buttons as they are now.
    virtual MarkerState markerState() = 0;
    // Puts the reading-cursor marker at the editor's caret.
    virtual void insertCursorMarker() = 0;
    // The preview follows its button (OnizleKomutAktifClick).
    virtual void previewFollowsButton() = 0;
    // The speed bar's value changes by Step, within its range (HizYukariClick, HizAsagiClick).
    virtual void speedStep(int step) = 0;
    // Toggles the blank-screen button and runs its click.
    virtual void toggleBlankScreen() = 0;
    // Loads the selected iNews rundown again.
    virtual void reloadRundown() = 0;
};

// The spot kind the engine shows, for the highlight of the button that sent it.
enum class SpotKind { None, Text, Clock, Date, Countdown };

// The studio's engine control panel without its widgets: which trigger sends which commands in
// which order, the push and its connection step, the pending push-and-reset, the live update, the
// spot box and its history, and the global hotkeys. A push whose connect has started the local
// engine is held until the engine listens (EngineWaitOver). A push that is under way defers the
// engine's announcement until it has finished, so one push never runs inside another. Main
// thread.
class EnginePanel
{
public:
    // PendingReset is the window's flag of a push and reset waiting for the local engine.
    EnginePanel(PanelHost &host, bool &pendingReset);

    // The push (PromptGuncelleClick) of the push button, the live update and the story list:
    // the connection step when not connected, then content, page colour, preview, marker. While
    // the local engine starts, the push waits for it.
    void PromptGuncelleClick();
    // Push and reset (PromptVerClick): a local engine's reset stays pending until it was sent.
    void PromptVerClick();
    // The wait for the local engine is over (connected or not): the pushes and the reset it
    // held follow now when connected; a push that cannot reach the engine is dropped, while a
    // pending reset keeps waiting for the engine's announcement.
    void EngineWaitOver();
    // The user ended the wait (the connect button): nothing it held is sent.
    void EngineWaitCancelled();
    // The local engine announced that its command server listens: a pending push and reset is
    // done now, or, while a push runs, once it has finished.
    void EngineListening();
    bool resetPending() const { return SunucuBaslatGonderilecek; }

    void PromptBaslatClick(double speed);
    void PromptDurdurClick();
    void PromptGitBasClick();
    void PromptGitSonClick();
    void PromptGitOncekiClick();
    void PromptGitSonrakiClick();
    void PrompterHabereGitClick();

    // The speed bar changed (by any means) to Value.
    void HizBarValueChanged(double value);
    // The marker buttons changed.
    void OnizleEngineIsaretciClick();
    void OnizleBosEkranClick(bool pressed);
    void EngineMonitorUygulaClick();
    // After the user confirmed.
    void EngineIcerikGetir();
    void DurumSaatTimer();

    // A key of the focused pass-through button; true when it was passed to the engine.
    bool OnizleKlavyeKeyDown(int qtKey, const QString &text, Qt::KeyboardModifiers modifiers);

    // Spot box. SpotYaziGonderClick sends the trimmed text (an empty one hides the spot box).
    void SpotYaziGonderClick(const QString &text);
    void SpotSaatVerClick();
    void SpotTarihVerClick();
    void SpotSayacVerClick(const QString &countdown);
    void SpotAlClick();
    SpotKind spotShown() const { return m_spotShown; }
    SpotHistory &spotHistory() { return m_spotHistory; }
    const SpotHistory &spotHistory() const { return m_spotHistory; }

    // Live update: while on, style changes and story-list rebuilds push at once. Switching it on
    // pushes.
    void SetLiveUpdate(bool Aktif);
    bool liveUpdate() const { return m_liveUpdate; }
    // A style change of the editor: the style sheet, and the page colour when it changed.
    void YayinStilGuncelle(bool pageColour);
    // The page colour alone changed (its style change comes separately).
    void ZeminRenkDegisti(const QColor &colour);
    void HaberListeGuncellendi();

    // A global hotkey (GlobalTuslar_OnGlobalTus): true when it matched a configured action,
    // which then ran.
    bool GlobalTus(const TAyarStudio &settings, int tus, bool basili);

private:
    // Runs Step as one push; an announcement that arrives meanwhile waits for its end.
    template<typename Step>
    void pushing(Step step);
    void send(const char *komut, const char *par1, const QString &par2 = {});
    void spot(const char *kind, const QString &text, SpotKind shown);

    PanelHost &m_host;
    bool &SunucuBaslatGonderilecek;
    int m_pushDepth = 0;
    bool m_pushPending = false; // a push waits for the local engine to listen
    bool m_listeningDeferred = false;
    bool m_liveUpdate = false;
    SpotKind m_spotShown = SpotKind::None;
    SpotHistory m_spotHistory {QStringList {QString()}};
};

// The keys to grab for the hotkeys of these settings (0 for none), in the order they match.
QList<int> hotkeyKeys(const TAyarStudio &settings);
// Grabs the hotkeys of the settings and switches them on or off: at start and whenever the
// settings change.
void applyHotkeySettings(TGlobalTuslar &hotkeys, const TAyarStudio &settings);

} // namespace panel
