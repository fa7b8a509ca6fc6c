// erp-session-driver: one clerk's session on an ERP database file, run as a process of its
// own so that tests can put several of them on one file at once.
//
//   erp-session-driver hold FILE MILLISECONDS
//       becomes the file's writer (a header written in an open transaction), prints
//       "holding", keeps the lock for the time given, commits and prints "released".
//   erp-session-driver work FILE WORKER ROUNDS
//       ROUNDS rounds of what clerks do, in turn: a statement typed by hand and saved; the
//       same, abandoned (rolled back); an import (staging, clause list, a review pause,
//       then the statement and its lines, saved); a loose sequence value and an
//       inconsistency block that commits. Prints "key H|I VALUE" for every sequence value
//       it is given and "saved H VALUE" for every header it committed.
// Exit status 0 when every statement succeeded; otherwise 1 with the message on stderr.
#include "db/connection.h"
#include "db/erp/session.h"
#include "db/error.h"
#include "db/params.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <cstdio>

namespace {

struct Session {
    std::unique_ptr<db::Connection> c;

    db::Result run(const QString& text, const QList<QPair<QString, QVariant>>& values = {}) {
        db::Params p(c->ParamNames(text));
        for (const auto& [name, value] : values) {
            db::Param& param = p.ParamByName(name);
            if (value.typeId() == QMetaType::QDate) param.AsDate(value.toDate());
            else if (value.typeId() == QMetaType::QString) param.AsString(value.toString());
            else param.AsFloat(value.toDouble());
        }
        return c->Execute(text, p);
    }

    qint64 next(const char* sequence, char tag) {
        const qint64 v =
            run(QStringLiteral("SELECT %1.NEXTVAL V FROM DUAL").arg(QLatin1String(sequence))).rows.at(0).at(0).toLongLong();
        std::printf("key %c %lld\n", tag, v);
        return v;
    }

    // A header and three lines; the line keys come from NEXTVAL inside the insert, as the
    // import writes them.
    qint64 statement(const QDate& day) {
        const qint64 id = next("TAVRO_FIN.SQ_EXTRATO_BANCARIO", 'H');
        run(QStringLiteral(" begin insert into TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,"
                           " DATA_MOVIMENTO, SITUACAO, ORIGEM) values (:ID, :CONTA, TRUNC(:DIA), 'A', 'A'); end; "),
            {{QStringLiteral("ID"), id}, {QStringLiteral("CONTA"), 100}, {QStringLiteral("DIA"), day}});
        for (int line = 0; line < 3; ++line) {
            run(QStringLiteral(" begin insert into TAVRO_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM,"
                               " ID_EXTRATO_BANCARIO, DOCUMENTO, VALOR, CODIGO_ESPECIE_MOVIMENTO, ORIGEM)"
                               " values (TAVRO_FIN.SQ_EXTRATO_BANCARIO_ITEM.NEXTVAL, :ID, :DOC, round(:VALOR,2), 'CRE', 'A'); end; "),
                {{QStringLiteral("ID"), id}, {QStringLiteral("DOC"), QStringLiteral("D%1").arg(line)},
                 {QStringLiteral("VALOR"), 10.005 + line}});
            const qint64 item =
                run(QStringLiteral("SELECT TAVRO_FIN.SQ_EXTRATO_BANCARIO_ITEM.CURRVAL V FROM DUAL")).rows.at(0).at(0).toLongLong();
            std::printf("key I %lld\n", item);
        }
        return id;
    }

    void stageImport(int worker, int round) {
        run(QStringLiteral(" BEGIN  \n DELETE FROM tavro_fin.temp_extrato_bancario; \n"
                           " DELETE FROM tavro_fin.temp_erro_extrato_bancario; \n END; "));
        for (int line = 0; line < 5; ++line)
            run(QStringLiteral(" BEGIN   \n INSERT INTO tavro_fin.temp_extrato_bancario (banco, agencia, conta, data_lancamento,"
                               " valor, tipo, historico, numero_documento) VALUES (1, 1234, 12345, :DIA, :VALOR, 'C',"
                               " trim(:HIST), :DOC); \n   END; "),
                {{QStringLiteral("DIA"), QDate(2030, 1, 1)}, {QStringLiteral("VALOR"), line + 0.5},
                 {QStringLiteral("HIST"), QStringLiteral(" DEPOSITO ")},
                 {QStringLiteral("DOC"), QStringLiteral("%1-%2-%3").arg(worker).arg(round).arg(line)}});
        run(QStringLiteral("DELETE TAVRO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), 7}});
        run(QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )"),
            {{QStringLiteral("CHAVE"), 7}, {QStringLiteral("DADOS"), QStringLiteral("01/01/2030")}});
        // The validation reads the registers.
        run(QStringLiteral("SELECT COUNT(1) N FROM TAVRO_FIN.EXTRATO_BANCARIO E WHERE E.SEQUENCIAL_CONTA_CORRENTE = :CONTA"),
            {{QStringLiteral("CONTA"), 100}});
    }
};

// Each worker's statements fall on days of their own.
QDate dayOf(int worker, int round) { return QDate(2031, 1, 1).addDays(worker * 1000 + round); }

int work(Session& s, int worker, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        switch (round % 4) {
        case 0: {
            s.c->StartTransaction();
            const qint64 id = s.statement(dayOf(worker, round));
            s.c->Commit();
            std::printf("saved H %lld\n", id);
            break;
        }
        case 1:
            s.c->StartTransaction();
            s.statement(dayOf(worker, round));
            s.c->Rollback();
            break;
        case 2: {
            s.c->StartTransaction();
            s.stageImport(worker, round);
            QThread::msleep(30); // a person reviewing the lines
            const qint64 id = s.statement(dayOf(worker, round));
            s.c->Commit();
            std::printf("saved H %lld\n", id);
            break;
        }
        case 3:
            s.next("TAVRO_FIN.SQ_EXTRATO_BANCARIO", 'H');
            s.run(QStringLiteral("BEGIN INSERT INTO tavro_fin.temp_erro_extrato_bancario (erro, tipo) VALUES (:erro, 'H');"
                                 " commit; END;"),
                  {{QStringLiteral("erro"), QStringLiteral("x")}});
            break;
        }
        std::fflush(stdout);
    }
    return 0;
}

int hold(Session& s, int milliseconds) {
    s.c->StartTransaction();
    s.run(QStringLiteral("insert into TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,"
                         " DATA_MOVIMENTO) values (TAVRO_FIN.SQ_EXTRATO_BANCARIO.NEXTVAL, 100, TRUNC(SYSDATE))"));
    std::printf("holding\n");
    std::fflush(stdout);
    QThread::msleep(milliseconds);
    s.c->Commit();
    std::printf("released\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: erp-session-driver hold FILE MS | work FILE WORKER ROUNDS\n");
        return 2;
    }
    try {
        Session s{db::erp::openErpDatabase(args[1], QStringLiteral("CLERK"))};
        if (args[0] == QLatin1String("hold")) return hold(s, args[2].toInt());
        if (args[0] == QLatin1String("work") && args.size() == 4) return work(s, args[2].toInt(), args[3].toInt());
    } catch (const db::Error& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 2;
}
