/*
 * Parses a sectioned key=value text into one hash per section, keeps the second section's hash (or
 * the first when there is only one) as the table in force, and answers Qt's translation requests
 * from it. A lookup tries the "Context|Source" key first, then the plain source.
 * installComponentTexts builds a translator from a file and installs it for the whole application.
 */
#include "framework/component_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace fw {

namespace {
// A backslash takes the next character: n and t give a line break and a tab, and any other
// character stands for itself, so a doubled backslash gives one. A lone backslash at the very end
// is kept as it is.
QString unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

bool ComponentTextTranslator::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    loadText(QString::fromUtf8(file.readAll()));
    return true;
}

void ComponentTextTranslator::loadText(const QString& text) {
    // Each load starts over, so loading a second text discards every section of the first.
    sections_.clear();
    entries_.clear();
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections_.append(line.mid(1, line.size() - 2).trimmed());
            entries_.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // An index of zero or less skips lines with no '=' and lines whose key would be empty.
        // Entries before the first section header are dropped because there is no hash yet to hold
        // them.
        if (equals <= 0 || entries_.isEmpty())
            continue;
        entries_.last().insert(unescape(line.left(equals).trimmed()),
                               unescape(line.mid(equals + 1).trimmed()));
    }
    // With sections [A, B, C], B is in force. With no sections at all, value(0) gives an empty
    // hash, and isEmpty() then reports true.
    selected_ = entries_.size() > 1 ? entries_.at(1) : entries_.value(0);
}

QString ComponentTextTranslator::selectedSection() const {
    return sections_.size() > 1 ? sections_.at(1) : sections_.value(0);
}

QString ComponentTextTranslator::translate(const char* context, const char* sourceText,
                                           const char*, int) const {
    if (!sourceText)
        return QString();
    const QString source = QString::fromUtf8(sourceText);
    const auto inContext =
        selected_.constFind(QString::fromUtf8(context) + QLatin1Char('|') + source);
    if (inContext != selected_.constEnd())
        return *inContext;
    return selected_.value(source);
}

ComponentTextTranslator* installComponentTexts(const QString& path, QObject* owner) {
    auto* translator = new ComponentTextTranslator(owner);
    // Only a failure to open counts as failure. An empty file still installs a translator, and
    // that translator has no entries.
    if (!QFile::exists(path) || !translator->loadFile(path)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QString componentTextsPath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("traducaodevexpress.ini"));
}

} // namespace fw
