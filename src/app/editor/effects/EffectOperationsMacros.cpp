// Favourites and macros: stored under names and run again.

#include "app/editor/effects/EffectOperations.h"

#include "app/core/JsonFields.h"
#include "app/editor/adjustments/FavoriteSnapshot.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/UserDefaults.h"
#include "app/editor/effects/EffectsPart.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace {

constexpr int kMaxFavorites = 12;
constexpr int kMaxMacros = 24;

QString favoriteKey(const QString& name) { return QStringLiteral("ravu.fav.") + name; }
QString macroKey(const QString& name) { return QStringLiteral("ravu.macro.") + name; }

// Adds a new name at the front of a mirrored list, keeping the first `cap`,
// and stores the list; a name already there changes nothing.
void addName(Published<QStringList>& names, const QString& name, int cap, const char* key) {
    if (names->contains(name)) return;
    QStringList list = names.get();
    list.prepend(name);
    if (list.size() > cap) list = list.mid(0, cap);
    names = list;
    UserDefaults::standard().setStringList(QString::fromLatin1(key), list);
}

}  // namespace

QString EffectOps::nextFavoriteName(const QStringList& favoriteNames) {
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Fav %1").arg(n);
        if (!favoriteNames.contains(name)) return name;
    }
}

void EffectOps::saveFavorite(ImageEditorViewModel& editor, const QString& named) {
    QByteArray data;
    try {
        data = QJsonDocument(FavoriteSnapshot(editor.adjustments.get()).toJson()).toJson(QJsonDocument::Compact);
    } catch (const JsonRecordError&) {
        return;  // a value JSON cannot hold: nothing stored
    }
    UserDefaults::standard().setData(favoriteKey(named), data);
    addName(editor.effects().favoriteNames, named, kMaxFavorites, "ravu.favorites");
    editor.statusText = QStringLiteral("Favorite saved: ") + named;
}

void EffectOps::loadFavorite(ImageEditorViewModel& editor, const QString& named) {
    const std::optional<QByteArray> data = UserDefaults::standard().data(favoriteKey(named));
    const QJsonDocument json = data ? QJsonDocument::fromJson(*data) : QJsonDocument();
    if (!json.isObject()) {
        editor.statusText = QStringLiteral("Favorite missing");
        return;
    }
    ColorAdjustments loaded;
    try {
        loaded = FavoriteSnapshot::fromJson(json.object()).toAdjustments();
    } catch (const JsonRecordError&) {
        editor.statusText = QStringLiteral("Favorite missing");
        return;
    }
    editor.adjustments = loaded;
    editor.statusText = QStringLiteral("Favorite: ") + named;
}

void EffectOps::saveMacro(ImageEditorViewModel& editor, const QString& named, const QStringList& steps) {
    UserDefaults::standard().setStringList(macroKey(named), steps);
    addName(editor.effects().macroNames, named, kMaxMacros, "ravu.macros");
    editor.statusText = QStringLiteral("Macro saved: ") + named + QStringLiteral(" (") + QString::number(steps.size()) +
                        QStringLiteral(" steps)");
}

namespace {

struct MacroRun {
    QString name;
    QStringList steps;
    qsizetype next = 0;
};

}  // namespace

void EffectOps::runMacro(ImageEditorViewModel& editor, const QString& named) {
    const QStringList steps = UserDefaults::standard().stringList(macroKey(named)).value_or(QStringList());
    if (steps.isEmpty()) {
        editor.statusText = QStringLiteral("Macro empty: ") + named;
        return;
    }
    auto run = std::make_shared<MacroRun>(MacroRun{named, steps, 0});
    // Each step starts only once the one before has finished, so a step that
    // completes later (a cut-out) never lands over the steps after it.
    auto proceed = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = proceed;
    QPointer<ImageEditorViewModel> self(&editor);
    *proceed = [self, run, weak] {
        while (self && run->next < run->steps.size()) {
            // Whoever calls this holds it; a pending step's callback holds it in turn.
            const std::shared_ptr<std::function<void()>> again = weak.lock();
            auto finishedInline = std::make_shared<bool>(false);
            auto returned = std::make_shared<bool>(false);
            applyEditEffect(*self, run->steps[run->next++], [again, finishedInline, returned] {
                if (*returned)
                    (*again)();  // an asynchronous step: carry on from here
                else
                    *finishedInline = true;
            });
            *returned = true;
            if (!*finishedInline) return;
        }
        // Names go in whole: a "%1" in a name is text, not a place marker.
        if (self)
            self->statusText = QStringLiteral("Macro ran: ") + run->name + QStringLiteral(" \u00b7 ") +
                               QString::number(run->steps.size()) + QStringLiteral(" steps");
    };
    (*proceed)();
}
