// The machines' monthly hours map and its summary over 200,000 daily
// production control records of one month (200 machines), and the labour
// cost of a lot of 200,000 records, each against a company of 2,000 records
// (2 machines) whose run is repeated a hundred times, so both sides handle
// as many rows: the ratio is the time per row, which should stay within 1.3
// of the small company's. Also prints the statements each run sends at both
// sizes (the same count: no query per row) and the plans, which read the
// records through the date and the lot indexes. Exits with 1 when a ratio is
// above the target or the statement counts differ.
#include "reports/stock_production/urel_mapa_producao_custo_mao_obra_lote.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_por_maquina_resumido.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_maquina.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gLinhas[2] = {2000, 200000};
const int gMaquinas[2] = {2, 200};
const int gRepeticoes[2] = {100, 1};

// The machines, one lot, the month's records spread over its days, machines
// and three employees, all of lot 1; and as many records again in the month
// before, of another lot, which the indexes keep out of the way.
QString registros(int empresa, int linhas, int maquinas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA) VALUES (%1, 1, 'R1', 5000, 0);
  WHILE (I <= %3) DO BEGIN
    INSERT INTO MAQUINA (EMPRESA, CADASTRO, DESCRICAO, CENTRO_CUSTO, HORA_DISPONIVEL_SEGUNDA, HORA_DISPONIVEL_TERCA,
      HORA_DISPONIVEL_QUARTA, HORA_DISPONIVEL_QUINTA, HORA_DISPONIVEL_SEXTA, HORA_DISPONIVEL_SABADO,
      HORA_DISPONIVEL_DOMINGO)
    VALUES (%1, :I, 'MAQUINA ' || LPAD(:I, 4, '0'), 1, '08:00', '08:00', '08:00', '08:00', '07:30', '04:00', '00:00');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 2 * %2) DO BEGIN
    INSERT INTO CONTROLE_PRODUCAO_DIARIA (EMPRESA, NUMERO, EMISSAO, MAQUINA, LOTE, FUNCIONARIO_01, FUNCIONARIO_02,
      FUNCIONARIO_03, VALOR_MAO_OBRA, TOTAL_HORAS, TOTAL_HORAS_PRODUTIVAS, TOTAL_HORAS_OCORRENCIAS,
      QUANTIDADE_HORAS_PROGRAMACAO, QUANTIDADE_HORAS_DISPOSITIVO, QUANTIDADE_HORAS_FERRAMENTA, QUANTIDADE_HORAS_LIMPEZA,
      QUANTIDADE_HORAS_MANUTENCAO, QUANTIDADE_HORAS_REPROCESSO, QUANTIDADE_HORAS_CONSERTO,
      QUANTIDADE_HORAS_TROCA_PRODUCAO, QUANTIDADE_HORAS_REPOSICAO)
    VALUES (%1, :I, IIF(:I <= %2, DATEADD(MOD(:I, 31) DAY TO DATE '2024-03-01'),
      DATEADD(MOD(:I, 29) DAY TO DATE '2024-02-01')), MOD(:I, %3) + 1, IIF(:I <= %2, 1, 2), MOD(:I, 7) + 1,
      MOD(:I, 11) + 1, 0, 20 + MOD(:I, 13), '0' || MOD(:I, 9) || ':' || LPAD(MOD(:I, 60), 2, '0'),
      '0' || MOD(:I, 8) || ':' || LPAD(MOD(:I * 7, 60), 2, '0'), '00:' || LPAD(MOD(:I, 45), 2, '0'), '00:05', '00:00',
      '00:10', '00:' || LPAD(MOD(:I, 20), 2, '0'), '00:00', '00:00', '00:00', '00:00', '00:00');
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas).arg(maquinas);
}

template <class Tela>
int gerar(Tela& tela)
{
    tela.Gerar();
    return tela.tbtemp->recordCount();
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
    benchsupport::BancoTelas base(
        QStringLiteral("bench_horas_producao.fdb"),
        QStringLiteral("200,000 and 2,000 daily control records of a month"),
        {{QStringLiteral("registros_grande"), registros(gEmpresa[1], gLinhas[1], gMaquinas[1])},
         {QStringLiteral("registros_pequena"), registros(gEmpresa[0], gLinhas[0], gMaquinas[0])}},
        {QStringLiteral("CONTROLE_PRODUCAO_DIARIA"),
         QStringLiteral("MAQUINA")});

    // The screens of each company, as a user keeps them open between runs.
    std::unique_ptr<Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina> mapa[2];
    std::unique_ptr<Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido> resumo[2];
    std::unique_ptr<Tfrmrel_mapa_producao_custo_mao_obra_lote> lote[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        mapa[qual] = std::make_unique<Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina>();
        resumo[qual] = std::make_unique<Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido>();
        lote[qual] = std::make_unique<Tfrmrel_mapa_producao_custo_mao_obra_lote>();
        for (TRelatorioHorasProducao* t : {static_cast<TRelatorioHorasProducao*>(mapa[qual].get()),
                                           static_cast<TRelatorioHorasProducao*>(resumo[qual].get())}) {
            t->cbano->setCurrentText(QStringLiteral("2024"));
            t->cbmes->setCurrentIndex(2);
        }
        lote[qual]->edtlote->buscar(1);
    }

    const auto linhasMapa = benchsupport::RodadaEmpresa(gEmpresa, mapa, [&](auto& t) { return gerar(t); });
    const auto linhasResumo = benchsupport::RodadaEmpresa(gEmpresa, resumo, [&](auto& t) { return gerar(t); });
    const auto linhasLote = benchsupport::RodadaEmpresa(gEmpresa, lote, [&](auto& t) { return gerar(t); });

    const std::vector<benchsupport::AcaoEmpresas> acoes = {{"machine hours map", linhasMapa},
                                                           {"machine hours summary", linhasResumo},
                                                           {"lot labour cost", linhasLote}};
    const bool mesmas = benchsupport::CompararComandos(acoes);
    EmpresaAtual = gEmpresa[1];
    for (const auto& [nome, tela] : {std::pair<const char*, TRelatorioBase*>{"machine hours map", mapa[1].get()},
                                     std::pair<const char*, TRelatorioBase*>{"machine hours summary", resumo[1].get()},
                                     std::pair<const char*, TRelatorioBase*>{"lot labour cost", lote[1].get()}}) {
        db::Query q(*tela->trgeral, tela->query1->sql());
        std::printf("\n%s:\n%s\n", nome, qPrintable(q.plan()));
    }

    const bool dentro = benchsupport::CompararAcoes(acoes, gRepeticoes, "2,000 rows x 100", "200,000 rows", 5, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        mapa[qual].reset();
        resumo[qual].reset();
        lote[qual].reset();
    }
    return dentro && mesmas ? 0 : 1;
}
