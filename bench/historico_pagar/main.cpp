// The payable history's first window in each of its six search keys and
// each balance filter, and the settlement hub's filtered list (by supplier
// and by document number), in a company of 200,000 titles against one of
// 2,000 (the same mix: one title in ten open, issue and due dates spread over
// three years, one supplier per forty titles). The day and supplier cycles
// (1,097 days, suppliers one more than a fortieth) share no factor with the
// ten of the open titles, so open titles fall on every day and every
// supplier alike. Every window reads by an index of its order and the hub's
// filters by an index of their column, so the large company should cost
// about what the small one does. Prints each case's times and ratio; exits
// with 1 when a ratio is above the target.
#include "treasury/baixa_pagar.h"
#include "payables/filtro_pagar.h"
#include "payables/historico_pagar.h"
#include "payables/lista_pagar.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};

QString titulos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE F INTEGER;
BEGIN
  WHILE (I <= %2 / 40 + 1) DO BEGIN
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'FORNECEDOR ' || MOD(:I * 7919, %2) || ' LTDA');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    F = MOD(:I, %2 / 40 + 1) + 1;
    INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      REFERENCIA, DATA_PAGAMENTO)
    VALUES (%1, 'NF', :F, :I, '1', 1, DATEADD(-MOD(:I * 31, 1097) DAY TO CURRENT_DATE),
      DATEADD(30 - MOD(:I * 31, 1097) DAY TO CURRENT_DATE), 10 + MOD(:I, 1000), IIF(MOD(:I, 10) = 0, 10 + MOD(:I, 1000), 0),
      'REF ' || MOD(:I * 13, %2), IIF(MOD(:I, 10) = 0, NULL, CURRENT_DATE));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_historico_pagar.fdb"), QStringLiteral("200,000 and 2,000 payable titles"),
        {{QStringLiteral("grande"), titulos(gEmpresa[1], 200000)},
                                                             {QStringLiteral("pequena"), titulos(gEmpresa[0], 2000)}});

    // Each window by itself, so a slow one shows by name.
    const std::pair<ModoHistorico, const char*> modos[] = {
        {ModoHistorico::NumeroParcela, "number"}, {ModoHistorico::Fornecedor, "supplier"},
        {ModoHistorico::Emissao, "issue date"},   {ModoHistorico::Vencimento, "due date"},
        {ModoHistorico::Valor, "value"},          {ModoHistorico::Referencia, "reference"}};
    const char* nomesSituacao[] = {"pending", "paid", "all"};
    std::vector<benchsupport::CasoEmpresas> casos;
    for (const auto& [modo, nome] : modos)
        for (int s = 0; s < 3; ++s)
            casos.push_back({std::string(nome) + " / " + nomesSituacao[s], [&base, modo = modo, s](int qual) {
                                 EmpresaAtual = gEmpresa[qual];
                                 db::Transaction tr(base.banco);
                                 benchmark::DoNotOptimize(ListarHistoricoPagar(tr, static_cast<SituacaoHistorico>(s),
                                                                               modo, QString(), true)
                                                              .size());
                                 tr.commit();
                             }});
    // The hub's filtered list: one supplier's open titles (forty in either
    // company), and every title of one document number.
    const auto hub = [&base](const OpcoesFiltroPagar& opcoes, SituacaoListaPagar situacao) {
        return [&base, opcoes, situacao](int qual) {
            EmpresaAtual = gEmpresa[qual];
            db::Transaction tr(base.banco);
            benchmark::DoNotOptimize(
                ListarTitulosFiltroPagar(tr, MontarFiltroPagar(opcoes), situacao, OrdemInicialPagar(QString())).size());
            tr.commit();
        };
    };
    OpcoesFiltroPagar porFornecedor;
    porFornecedor.fornecedor = QStringLiteral("17");
    OpcoesFiltroPagar porNumero;
    porNumero.numeroDocumento = QStringLiteral("1230");
    casos.push_back({"hub: supplier / all", hub(porFornecedor, SituacaoListaPagar::Todos)});
    casos.push_back({"hub: supplier / pending", hub(porFornecedor, SituacaoListaPagar::Pendentes)});
    casos.push_back({"hub: document number / all", hub(porNumero, SituacaoListaPagar::Todos)});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 titles", "200,000 titles", 5, 15,
                                                     benchsupport::LimiteJanelas);
    return dentro ? 0 : 1;
}
