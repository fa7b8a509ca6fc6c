// The built shared library as the host loads it.
#include <QProcess>
#include <QRegularExpression>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(SharedLibrary, ExportsExactlyTheThreeEntryPoints)
{
    void* library = dlopen(EXTRATO_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"DBSync", "Ex_F_ExtratoBancario", "LibExit"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Its load-time block ran; a LibExit without DBSync leaves nothing behind.
    auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
    ASSERT_NE(libExit, nullptr);
    libExit();
    EXPECT_EQ(dlclose(library), 0);

    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(EXTRATO_PLUGIN_SO)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList exported;
    const auto lines = QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[1] == QLatin1String("T"))
            exported << parts[2];
        else if (parts.size() >= 2)
            exported << parts.last(); // any other defined symbol counts against us
    }
    exported.sort();
    EXPECT_EQ(exported, (QStringList{QStringLiteral("DBSync"), QStringLiteral("Ex_F_ExtratoBancario"),
                                     QStringLiteral("LibExit")}));
}
