#pragma once
// The plug-in's one shared, non-visual container: the connection every query reaches as
// "Data_Base", the language dispatcher every window follows, and the translator of Qt's
// own component texts.
#include "db/database.h"

#include <QObject>
#include <QString>

namespace fw {
class ComponentTextTranslator;
class LanguageDispatcher;
}

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    // After DBSync this is the host's own open connection.
    db::Database Database1{QStringLiteral("Data_Base")};
    fw::LanguageDispatcher& siLangDispatcher_Main;
    // Null while "traducaodevexpress.ini" is absent.
    fw::ComponentTextTranslator* cxLocalizer = nullptr;

    void DataModuleCreate();
    // The plug-in's own connect (no host handle adopted): role, session formats, company.
    void Database1AfterConnect(db::Database& database);
    void SetEmpresa(double empresa);
};

extern TDataModule_Library* DataModule_Library;

// The password of role TAVRO_USER, a setting of the installation: the environment variable
// EXTRATO_ROLE_PASSWORD, else "role_password" in section [database] of "extrato.ini" beside
// the host's executable. Empty when neither holds one.
QString rolePasswordSetting();
