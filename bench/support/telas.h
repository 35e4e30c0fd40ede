#pragma once
// What the benchmarks that open the system's screens share: the application
// (drawn offscreen unless QT_QPA_PLATFORM says otherwise) and the database of
// both companies with the data module opened on it.
#include "bench/support/sem_dialogos.h"
#include "platform/db/database.h"
#include "platform/db/script.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class Tdm;

namespace benchsupport {

// Sets the offscreen platform before the application starts.
struct PlataformaSemTela {
    PlataformaSemTela();
};

// The QApplication of a benchmark of screens.
class AplicacaoTelas : private PlataformaSemTela {
public:
    AplicacaoTelas(int& argc, char** argv);

private:
    QApplication m_app;
};

// A benchmark of reports: besides, each line printed at once and a message
// box or dialog stopping the run with its text.
class AplicacaoRelatorios : public AplicacaoTelas {
public:
    AplicacaoRelatorios(int& argc, char** argv);
    ~AplicacaoRelatorios();

private:
    SemDialogos m_semDialogos;
};

// The database `arquivo` in a temporary folder: "creating `oQue` in <folder>
// ..." printed, the system's tables made and `dados` run, attached with fresh
// statistics of the indices of `tabelas`.
class BancoEmpresas {
public:
    BancoEmpresas(const QString& arquivo, const QString& oQue, const std::vector<db::Script>& dados,
                  const QStringList& tabelas = {});
    BancoEmpresas(const BancoEmpresas&) = delete;
    BancoEmpresas& operator=(const BancoEmpresas&) = delete;

    QTemporaryDir pasta;
    QString caminho;
    db::Database banco;
};

// The same with the data module `dm` opened on it until the end.
class BancoTelas : public BancoEmpresas {
public:
    BancoTelas(const QString& arquivo, const QString& oQue, const std::vector<db::Script>& dados,
               const QStringList& tabelas = {});
    ~BancoTelas();

private:
    std::unique_ptr<Tdm> m_modulo;
};

} // namespace benchsupport
