// The ABC curves of purchases by supplier and by material over a company of
// 200,000 purchase invoice items against one of 2,000, in one database: the
// time per item of the large company should stay within 1.3 times that of
// the small one. Also prints the statements each curve sends at both sizes
// (the same count: no query per line) and the plans, which must read the
// invoices through their receipt-date index and the items through theirs.
// Exits with 1 when a ratio is above the goal, the statement counts differ
// or a plan reads the invoices or their items naturally.
#include "reports/purchasing/urel_mapa_curva_abc_compra_por_fornecedor.h"
#include "reports/purchasing/urel_mapa_curva_abc_compra_por_materia_prima.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gItens[2] = {2000, 200000};

// Invoices of ten items each spread over two years, one item in ten under
// a nature that generates no billing, one invoice in twenty under such a
// nature; fifty suppliers and two hundred materials in two structures.
QString compras(int empresa, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE D TIMESTAMP;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '1101', 'COMPRA', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '1949', 'OUTRA', '1');
  INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO)
  VALUES (%1, '01.00.00.000', 'TECIDOS', 'Sintético', '1');
  WHILE (I <= 200) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_MATERIA_PRIMA, ESTRUTURA)
    VALUES (%1, :I, 'MATERIAL ' || :I, 'KG', '2', IIF(MOD(:I, 2) = 0, '01.02.01.001', '02.01.01.001'));
    IF (I <= 50) THEN
      INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'FORNECEDOR ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    D = DATEADD(CAST(:I * 730 / (%2 / 10) AS INTEGER) DAY TO TIMESTAMP '2023-01-01 09:00:00');
    INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, FORNECEDOR, EMISSAO, RECEBIMENTO, NATUREZA, STATUS)
    VALUES (%1, :I, :I, MOD(:I, 50) + 1, :D, :D, IIF(MOD(:I, 20) = 0, '1949', '1101'), 'Lançada');
    J = 1;
    WHILE (J <= 10) DO BEGIN
      INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, VALOR, TOTAL, VALOR_IPI, NATUREZA_OPERACAO)
      VALUES (%1, :I, :J, MOD(:I * 7 + :J, 200) + 1, :J, 10, 10 * :J + MOD(:I, 13), :J, IIF(:J = 10, '1949', '1101'));
      J = J + 1;
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(itens);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoRelatorios aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_curva_abc.fdb"), QStringLiteral("200,000 and 2,000 purchase invoice items"),
        {{QStringLiteral("compras_grandes"), compras(gEmpresa[1], gItens[1])},
         {QStringLiteral("compras_pequenas"), compras(gEmpresa[0], gItens[0])}},
        {QStringLiteral("ENTRADA"), QStringLiteral("IT_ENTRADA"), QStringLiteral("PRODUTO"),
         QStringLiteral("FORNECEDOR"), QStringLiteral("NATUREZA_OPERACAO")});
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });

    std::unique_ptr<TCurvaAbcCompraBase> fornecedores[2], materiais[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        fornecedores[qual] = std::make_unique<Tfrmrel_mapa_curva_abc_compra_por_fornecedor>();
        materiais[qual] = std::make_unique<Tfrmrel_mapa_curva_abc_compra_por_materia_prima>();
        // The whole two years of one company (the defaults set here: no screen is shown).
        for (TCurvaAbcCompraBase* c : {fornecedores[qual].get(), materiais[qual].get()}) {
            c->periodo.inicial->definir(QDate(2023, 1, 1));
            c->periodo.final->definir(QDate(2024, 12, 31));
            c->edtempresa->buscar(gEmpresa[qual]);
        }
        materiais[qual]->edtestrutura->buscarTexto(QStringLiteral("01.00.00.000"));
    }
    const auto curva = [](std::unique_ptr<TCurvaAbcCompraBase>* telas) {
        return [telas](int qual) {
            EmpresaAtual = gEmpresa[qual];
            telas[qual]->Gerar();
            return int(telas[qual]->tbtemp->recordCount());
        };
    };
    const std::vector<benchsupport::AcaoEmpresas> acoes{{"curve by supplier", curva(fornecedores)},
                                                        {"curve by material", curva(materiais)}};
    bool bom = benchsupport::CompararComandos(acoes, "lines");

    EmpresaAtual = gEmpresa[1];
    const QStringList lidas{QStringLiteral("E"), QStringLiteral("I"), QStringLiteral("ENTRADA"),
                            QStringLiteral("IT_ENTRADA")};
    for (auto* telas : {fornecedores, materiais}) {
        telas[1]->Gerar();
        const QString p = telas[1]->query1->plan();
        const bool data = p.contains(QStringLiteral("IDXRECEBIMENTO_ENTRADA"));
        bom = benchsupport::PlanoPorIndice(telas == fornecedores ? "curve by supplier" : "curve by material", p, lidas) &&
              data && bom;
        if (!data)
            std::printf("  DOES NOT READ THE INVOICES BY THEIR RECEIPT DATE\n");
    }

    // Each size handles as many items per measure: 100 runs of the small company, one of the large.
    const int repeticoes[2] = {100, 1};
    const bool dentro = benchsupport::CompararAcoes(acoes, repeticoes, "2,000 items", "200,000 items", 5, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        fornecedores[qual].reset();
        materiais[qual].reset();
    }
    DefinirRelogioEstacao(nullptr);
    return dentro && bom ? 0 : 1;
}
