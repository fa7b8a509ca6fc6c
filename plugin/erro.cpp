/*
 * Implements the error window. Translate sends a message that carries the accounting marker to the
 * inconsistency window, and any other to the database's translation of it, shown modally in Memo1.
 * The raw message stays in sMensagemTecnica, so "Copiar informações técnicas" copies both the
 * shown and the technical text. The OK button and Return or Enter in the text both close the
 * window as Accepted. Every query goes through the connection named "Data_Base".
 */
#include "plugin/erro.h"

#include "db/error.h"
#include "db/query.h"
#include "finance/error_sql.h"
#include "framework/interaction.h"
#include "plugin/processar_contabilizacao_inconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <memory>

TF_Erro* F_Erro = nullptr;

namespace {

constexpr QLatin1String kAccountingMarker{"CTB_ONLINE"};

// A vertical gradient with a one-pixel frame; the rectangle is shrunk by one so its right and
// bottom edges fall inside the pixmap.
QPixmap backgroundArtwork(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, QColor(0xF4, 0xF7, 0xFC));
    gradient.setColorAt(1.0, QColor(0xD6, 0xE0, 0xF0));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QColor(0x1F, 0x3A, 0x6E));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

// A one-off statement on "Data_Base"; its failures reach the caller.
void runBlock(const QStringList& text)
{
    db::Query q(QStringLiteral("Data_Base"));
    q.SQL() = text;
    q.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // Must come before Image1: Image1 takes rect() and size() as they are at that point, so the
    // background covers the fixed size.
    setFixedSize(479, 208);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(backgroundArtwork(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(14, 12, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(80, 14, 385, 140);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: transparent; }"));
    // A custom menu policy replaces the standard text menu with PopupMenu1, opened by the lambda
    // below at the clicked point.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(379, 166, 86, 28);
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: navy; font-weight: bold; }"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The shortcut works while the text has the focus, as in the menu it belongs to.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->exec(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::Translate(QObject* /*sender*/, const std::exception& failure)
{
    // A silent abort shows nothing at all.
    if (dynamic_cast<const fw::SilentAbort*>(&failure))
        return;
    // what() is read as UTF-8.
    Translate(QString::fromUtf8(failure.what()));
}

void TF_Erro::Translate(const QString& message)
{
    try {
        // The marker is checked before any translation query, so accounting messages never reach
        // showTranslated.
        if (message.contains(kAccountingMarker, Qt::CaseSensitive)) {
            showAccountingInconsistencies();
            return;
        }
        showTranslated(message);
    } catch (...) {
        // The handler's own queries failed (lost connection, missing server object): there
        // is no handler behind this one, so the raw text is the best we can show.
        sMensagemTecnica = message;
        // The second show can fail too; that failure is swallowed so Translate keeps its promise
        // not to throw.
        try {
            showMessage(message);
        } catch (...) {
        }
    }
}

void TF_Erro::showTranslated(const QString& message)
{
    // Set before the query, so the technical text is kept even when the translation fails.
    sMensagemTecnica = message;
    QString shown;
    {
        db::Query q(QStringLiteral("Data_Base"));
        q.SQL() = finance::errorMessageSql();
        q.ParamByName(QStringLiteral("1")).AsString(message);
        q.Open();
        shown = q.FieldByName(QStringLiteral("mensagem"))->AsString();
    }
    showMessage(shown);
}

void TF_Erro::showAccountingInconsistencies()
{
    // Inconsistencies are recorded first; the reset runs on both paths, and on failure before
    // rethrowing to Translate's catch.
    runBlock(finance::recordInconsistenciesSql());
    // Read before the try so the catch can use it without another call.
    const QStringList reset = finance::resetInconsistenciesSql();
    try {
        auto window = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        // Closing first makes Open run the query again instead of keeping old rows.
        window->Q_Inconsistencia.Close();
        window->Q_Inconsistencia.Open();
        // With no rows the window is never shown and the user sees nothing.
        if (!window->Q_Inconsistencia.IsEmpty())
            fw::Interaction::current().showModal(*window);
    } catch (...) {
        runBlock(reset);
        throw;
    }
    runBlock(reset);
}

void TF_Erro::showMessage(const QString& text)
{
    QString lines = text;
    // Only "\r\n" is changed, so Memo1 shows no stray carriage returns from such breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(lines);
    Memo1->setFocus();
    fw::Interaction::current().showModal(*this);
}

QString TF_Erro::TechnicalInformation() const
{
    QString shown = Memo1->toPlainText();
    if (!shown.isEmpty())
        shown += QLatin1Char('\n');
    // The added newline keeps two blank lines before the second heading: shown text "Erro X" gives
    // the heading, Erro X, two empty lines, the technical heading, the raw text.
    return QStringList{QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                       QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica}
        .join(QLatin1Char('\n'));
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    fw::Interaction::current().setClipboardText(TechnicalInformation());
}

void TF_Erro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the primary screen's available area at each showing; with no screen it stays
    // where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Focus on Memo1 makes the Return and Enter shortcut of Fechar1 close the window at once.
    Memo1->setFocus();
}
