/*
 * Sets up the application, the database and the data module for screen benchmarks, and times the
 * first window of a lookup. The construction order carries the design: platform before
 * QApplication, database before data module, and the reverse on the way out. The current company
 * is a global that PrimeiraJanela sets on each run.
 */
#include "bench/support/telas.h"

#include "bench/support/comparacao_empresas.h"
#include "services/globais.h"
#include "services/udm.h"

#include <cstdio>

namespace benchsupport {

PlataformaSemTela::PlataformaSemTela()
{
    // QApplication reads the variable when it is built; being a base class, this runs before the
    // member m_app.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

AplicacaoTelas::AplicacaoTelas(int& argc, char** argv) : m_app(argc, argv) {}

AplicacaoRelatorios::AplicacaoRelatorios(int& argc, char** argv) : AplicacaoTelas(argc, argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ui::setDialogService(&m_semDialogos);
}

AplicacaoRelatorios::~AplicacaoRelatorios()
{
    // Unregistered here because m_semDialogos is destroyed right after this body.
    ui::setDialogService(nullptr);
}

BancoEmpresas::BancoEmpresas(const QString& arquivo, const QString& oQue, const std::vector<db::Script>& dados,
                             const QStringList& tabelas)
{
    caminho = CriarBancoAnunciado(pasta, arquivo, oQue, dados);
    banco.attach(caminho, {QStringLiteral("SYSDBA"), {}, {}});
    if (!tabelas.isEmpty())
        AtualizarEstatisticasIndices(banco, tabelas);
}

// The base class has attached `banco` by the time the module is made on it.
BancoTelas::BancoTelas(const QString& arquivo, const QString& oQue, const std::vector<db::Script>& dados,
                       const QStringList& tabelas)
    : BancoEmpresas(arquivo, oQue, dados, tabelas), m_modulo(std::make_unique<Tdm>(banco))
{
    dm = m_modulo.get();
}

BancoTelas::~BancoTelas()
{
    // Cleared first, so the global does not point at the module while m_modulo destroys it; the
    // database goes last, with the base class.
    dm = nullptr;
}

void PrimeiraJanela(const db::Database& banco, int empresa, const std::function<DeclaracaoConsulta()>& declaracao,
                    int ordem)
{
    EmpresaAtual = empresa;
    JanelaConsulta j(banco, declaracao());
    j.definirOrdem(ordem);
    j.listar(QString());
    // Using the results keeps the compiler from dropping the reads that produce them.
    benchmark::DoNotOptimize(j.codigoAtual());
    benchmark::DoNotOptimize(j.rowCount());
}

std::vector<CasoEmpresas> CasosPrimeiraJanela(const db::Database& banco, const int empresas[2],
                                              const std::function<DeclaracaoConsulta()>& declaracao,
                                              const std::vector<OrdemNomeada>& ordens)
{
    std::vector<CasoEmpresas> casos;
    // The two company numbers are copied, since `empresas` is only a pointer that may not outlive
    // this call; `banco` is held by reference and must outlive the cases.
    for (const OrdemNomeada& o : ordens)
        casos.push_back({o.nome, [&banco, e0 = empresas[0], e1 = empresas[1], declaracao, o](int qual) {
                             PrimeiraJanela(banco, qual ? e1 : e0, declaracao, o.ordem);
                         }});
    return casos;
}

} // namespace benchsupport
