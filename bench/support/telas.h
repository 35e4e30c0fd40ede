#pragma once
// What the benchmarks that open the system's screens share: the application
// (drawn offscreen unless QT_QPA_PLATFORM says otherwise) and the database of
// both companies with the data module opened on it.
#include "bench/support/comparacao_empresas.h"
#include "bench/support/sem_dialogos.h"
#include "frames/consulta_base.h"
#include "platform/db/database.h"
#include "platform/db/script.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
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

// The lookup's first window in `ordem` (an index into its orders), from its
// empty search value, in company `empresa`: what a user waits for when the
// lookup opens. `declaracao` is made with the company already set.
void PrimeiraJanela(const db::Database& banco, int empresa, const std::function<DeclaracaoConsulta()>& declaracao,
                    int ordem);

// An order of a lookup and its name in the printed table.
struct OrdemNomeada {
    int ordem;
    const char* nome;
};

// One case per order: its first window (PrimeiraJanela) in the small (0) or
// the large company (1) of `empresas`.
std::vector<CasoEmpresas> CasosPrimeiraJanela(const db::Database& banco, const int empresas[2],
                                              const std::function<DeclaracaoConsulta()>& declaracao,
                                              const std::vector<OrdemNomeada>& ordens);

} // namespace benchsupport
