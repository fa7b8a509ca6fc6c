#pragma once
// Key names as menus show them beside their entries, in the user's language ("Enter", never
// Qt's "Return"). Qt asks its translators for them; this one answers for those names only.
#include <QTranslator>

namespace fw {

class KeyNameTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs one in the application, owned by owner (it leaves the application with it).
KeyNameTranslator* installKeyNames(QObject* owner);

} // namespace fw
