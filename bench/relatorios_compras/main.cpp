// The purchase summary and the monthly purchases by group over 200,000
// purchase-invoice items and 200,000 order items, and the detailed order map
// over 200,000 order items, the purchase invoices by material over 200,000
// invoice items with their payment days, each against a company of 2,000 whose run is
// repeated a hundred times, so both sides handle as many rows: the ratio is
// the time per row, which should stay within 1.3 of the small company's.
// Also prints the statements each run sends at both sizes (the same count:
// no query per row) and the plans, which read the invoices by receipt date
// and the orders by shipping date. Exits with 1 when a ratio is above the
// target or the statement counts differ.
#include "reports/purchasing/urel_mapa_demonstrativo_compra_mensal_por_grupo.h"
#include "reports/purchasing/urel_mapa_pedido_compra_detalhado.h"
#include "reports/purchasing/urel_mapa_resumo_compras.h"
#include "reports/purchasing/urel_nota_fiscal_compra_por_materia_prima.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// All three arrays share one index: 0 is the small company (code 2) and 1 the large one (code 1).
// The screen arrays and the loops over qual below follow the same order, so reordering one array
// alone would pair a company with the wrong size.
const int gEmpresa[2] = {2, 1};
const int gItens[2] = {2000, 200000};
// Balances the work: 2,000 items x 100 runs and 200,000 items x 1 run both come to 200,000 items.
// If gItens changes, these products have to stay equal or the ratio means nothing.
const int gRepeticoes[2] = {100, 1};

// Ten first-level structures with four below each, 500 materials, and the
// items in documents of ten: invoices received and orders shipping over
// 2023 (one document in ten under a nature that is not a purchase), one
// order item in three pending and partly billed.
QString compras(int empresa, int itens)
{
    // The first arg fills every %1 with the company, the second every %2 with the item count; SET
    // TERM lets the block contain semicolons. Ten items go to a document, so 2,000 items give 200
    // documents and 200,000 give 20,000; a count that is not a multiple of ten is cut down. As 7
    // and 365 share no factor, 365 consecutive documents fall on 365 different days of 2023.
    // Materials stay within the 500 created: document 1, item 1 takes MOD(11, 500) + 1 = 12, whose
    // structure is 03.01.
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE D DATE;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '1101', 'COMPRA', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '1949', 'OUTRA', '1');
  INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'FORNECEDOR');
  WHILE (I <= 10) DO BEGIN
    INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO)
    VALUES (%1, LPAD(:I, 2, '0') || '.  .  .   ', 'GRUPO ' || :I, 'Sintético', '1');
    J = 1;
    WHILE (J <= 4) DO BEGIN
      INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO)
      VALUES (%1, LPAD(:I, 2, '0') || '.' || LPAD(:J, 2, '0') || '.  .   ', 'ESTRUTURA ' || :I || '.' || :J, 'Analítico', '1');
      J = J + 1;
    END
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 500) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_MATERIA_PRIMA, INATIVO, ESTRUTURA)
    VALUES (%1, :I, 'MATERIAL ' || :I, 'KG', '2', '1',
      LPAD(MOD(:I, 10) + 1, 2, '0') || '.' || LPAD(MOD(:I, 4) + 1, 2, '0') || '.  .   ');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    D = DATEADD(MOD(:I * 7, 365) DAY TO DATE '2023-01-01');
    INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, FORNECEDOR, EMISSAO, RECEBIMENTO, NATUREZA, STATUS)
    VALUES (%1, :I, :I, 1, :D, :D + 0.5, IIF(MOD(:I, 10) = 0, '1949', '1101'), 'Lançada');
    -- Three instalments, none on every tenth invoice.
    IF (MOD(:I, 10) > 0) THEN BEGIN
      INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, DIAS, VALOR) VALUES (%1, :I, 1, 30, 35);
      INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, DIAS, VALOR) VALUES (%1, :I, 2, 60, 35);
      INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, DIAS, VALOR) VALUES (%1, :I, 3, 90, 35);
    END
    INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, DATA_EMBARQUE, NATUREZA_OPERACAO, STATUS, CONTATO)
    VALUES (%1, :I, 1, :D, :D + 0.5, IIF(MOD(:I, 10) = 0, '1949', '1101'), 'Pendente', 'CONTATO');
    J = 1;
    WHILE (J <= 10) DO BEGIN
      INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, VALOR, TOTAL, VALOR_IPI)
      VALUES (%1, :I, :J, MOD(:I * 10 + :J, 500) + 1, 2, 5.25, 10.5, 0.5);
      INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, STATUS,
        QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, TOTAL, VALOR_IPI)
      VALUES (%1, :I, :J, MOD(:I * 10 + :J, 500) + 1, 'MATERIAL', 'KG', IIF(MOD(:J, 3) = 0, 'Pendente', 'Faturado'),
        4, 4, IIF(MOD(:J, 3) = 0, 1, 4), 3.5, 14, 0.7);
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
    // Qt reads this variable when the QApplication is built, so it has to be set before that. A
    // value already in the environment is kept, which lets a caller choose another platform
    // plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("creating 200,000 and 2,000 purchase-invoice and order items in %s ...\n", qPrintable(dir.path()));
    const QString caminho = benchsupport::CriarBancoSistema(
        dir, QStringLiteral("bench_relatorios_compras.fdb"),
        {{QStringLiteral("compras_grandes"), compras(gEmpresa[1], gItens[1])},
         {QStringLiteral("compras_pequenas"), compras(gEmpresa[0], gItens[0])}});
    db::Database banco;
    banco.attach(caminho, {QStringLiteral("SYSDBA"), {}, {}});
    // Firebird does not refresh the selectivity of an index as rows are inserted, and its
    // optimizer chooses plans from that figure. This comes after the bulk load so that plans and
    // times do not rest on figures taken before it.
    benchsupport::AtualizarEstatisticasIndices(banco, {QStringLiteral("ENTRADA"), QStringLiteral("IT_ENTRADA"),
                                                       QStringLiteral("PEDIDO_COMPRA"), QStringLiteral("IT_PEDIDO_COMPRA"),
                                                       QStringLiteral("PRODUTO"), QStringLiteral("IT_ENTRADA_VENCIMENTO")});
    Tdm modulo(banco);
    // The global points at a local object, so it is set before the first screen is built and
    // cleared at the end, before modulo goes out of scope.
    dm = &modulo;

    // One screen of each kind per company, as a user keeps it open between runs.
    std::unique_ptr<Tfrmrel_mapa_resumo_compras> resumo[2];
    std::unique_ptr<Tfrmrel_mapa_demonstrativo_compra_mensal_por_grupo> mensal[2];
    std::unique_ptr<Tfrmrel_mapa_pedido_compra_detalhado> detalhado[2];
    std::unique_ptr<Tfrmrel_nota_fiscal_compra_por_materia_prima> porMaterial[2];
    for (int qual = 0; qual < 2; ++qual) {
        // The monthly and by-material screens are given no company of their own in this loop, so
        // the global has to be right before they are built.
        EmpresaAtual = gEmpresa[qual];
        resumo[qual] = std::make_unique<Tfrmrel_mapa_resumo_compras>();
        resumo[qual]->empresa->buscar(gEmpresa[qual]);
        resumo[qual]->periodo.inicial->definir(QDate(2023, 1, 1));
        resumo[qual]->periodo.final->definir(QDate(2023, 12, 31));
        mensal[qual] = std::make_unique<Tfrmrel_mapa_demonstrativo_compra_mensal_por_grupo>();
        // On a combo box that is not editable, setCurrentText keeps the old selection when no
        // entry matches, so the list has to contain 2023 for the run to read the seeded year.
        mensal[qual]->cbano->setCurrentText(QStringLiteral("2023"));
        detalhado[qual] = std::make_unique<Tfrmrel_mapa_pedido_compra_detalhado>();
        detalhado[qual]->cbtodos->setChecked(true);
        detalhado[qual]->cbempresa->setChecked(true);
        detalhado[qual]->edtempresa->buscar(gEmpresa[qual]);
        // Every order shipping in 2023: read through the shipping-date index.
        detalhado[qual]->cbdata->setChecked(true);
        detalhado[qual]->cbfiltro->setCurrentIndex(1);
        detalhado[qual]->periodo.inicial->definir(QDate(2023, 1, 1));
        detalhado[qual]->periodo.final->definir(QDate(2023, 12, 31));
        // Every invoice received in 2023: read through the receipt-date index.
        porMaterial[qual] = std::make_unique<Tfrmrel_nota_fiscal_compra_por_materia_prima>();
        porMaterial[qual]->cbrecebimento->setChecked(true);
        porMaterial[qual]->periodo.inicial->definir(QDate(2023, 1, 1));
        porMaterial[qual]->periodo.final->definir(QDate(2023, 12, 31));
    }

    // Given 0 or 1, the resulting callable runs the report for that company and returns its row
    // count. The statement count and the timing both use it, so they measure the same work.
    const auto linhasResumo = benchsupport::RodadaEmpresa(gEmpresa, resumo, [&](auto& t) {
        // A failed preparation ends the benchmark at once; otherwise a report that did nothing
        // would be counted and timed as a fast run.
        if (!t.PrepararRelatorio())
            std::abort();
        return t.tbtemp->recordCount();
    });
    const auto linhasMensal = benchsupport::RodadaEmpresa(gEmpresa, mensal, [&](auto& t) {
        t.Gerar();
        return t.tbtemp->recordCount();
    });
    const auto linhasDetalhado = benchsupport::RodadaEmpresa(gEmpresa, detalhado, [&](auto& t) {
        if (!t.PrepararRelatorio())
            std::abort();
        return t.query1->recordCount();
    });

    const auto linhasPorMaterial = benchsupport::RodadaEmpresa(gEmpresa, porMaterial, [&](auto& t) {
        if (!t.PrepararRelatorio())
            std::abort();
        return t.query1->recordCount();
    });

    // Statements per run at both sizes, and the plans.
    bool mesmas = true;
    // The element type is spelled out because a braced list in a range-for must deduce to a single
    // type, and std::function gives the four callables a common one.
    for (const auto& [nome, rodar] :
         {std::pair<const char*, std::function<int(int)>>{"purchase summary", linhasResumo},
          std::pair<const char*, std::function<int(int)>>{"monthly purchases", linhasMensal},
          std::pair<const char*, std::function<int(int)>>{"detailed order map", linhasDetalhado},
          std::pair<const char*, std::function<int(int)>>{"invoices by material", linhasPorMaterial}}) {
        qint64 enviadas[2];
        int linhas[2];
        for (int qual = 0; qual < 2; ++qual) {
            // The counter is a running total for the class, so a run's share is the difference
            // around it: from 40 to 47 means 7 statements. Nothing else that sends statements may
            // come between the two readings.
            const qint64 antes = db::Query::executedStatements();
            linhas[qual] = rodar(qual);
            enviadas[qual] = db::Query::executedStatements() - antes;
        }
        std::printf("%-20s statements per run: %lld (%d rows) and %lld (%d rows)%s\n", nome,
                    static_cast<long long>(enviadas[0]), linhas[0], static_cast<long long>(enviadas[1]), linhas[1],
                    enviadas[0] == enviadas[1] ? "" : "  DIFFERENT");
        mesmas = mesmas && enviadas[0] == enviadas[1];
    }
    {
        // The statements as the screens send them, planned for the large company.
        EmpresaAtual = gEmpresa[1];
        db::Transaction tr(banco);
        // No values are bound to the parameters: Firebird settles the access path when it prepares
        // a statement, so the plan does not depend on them.
        const auto plano = [&](const char* titulo, const QString& sql) {
            db::Query q(tr, sql);
            std::printf("%s:\n%s\n", titulo, qPrintable(q.plan()));
        };
        // The group is the first two characters of the structure, so 03.01 counts under 03. The
        // LEFT JOIN keeps items whose material is missing, under a null group. The open upper
        // bound takes in every hour of the last day when DATA_FINAL is the day after it. A null
        // VALOR_IPI would make the whole term null and drop that item's TOTAL from the sum; a
        // seeded item gives 10.5 + 0.5 = 11.
        plano("invoices of a period by group",
              QStringLiteral("SELECT SUBSTRING(M.ESTRUTURA FROM 1 FOR 2), SUM(I.TOTAL + I.VALOR_IPI) FROM ENTRADA E "
                             "JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO "
                             "LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
                             "JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = E.EMPRESA AND NA.CADASTRO = E.NATUREZA "
                             "WHERE NA.GERA_FATURAMENTO_OPERACIONAL = '2' AND E.EMPRESA = :EMPRESA AND "
                             "E.RECEBIMENTO >= :DATA_INICIAL AND E.RECEBIMENTO < :DATA_FINAL "
                             "GROUP BY SUBSTRING(M.ESTRUTURA FROM 1 FOR 2)"));
        // Here the IPI stays out of the sum, so a seeded item adds 14, not 14.7. The nature filter
        // drops every tenth order, 2,000 of the large company's 20,000.
        plano("orders of a period by group",
              QStringLiteral("SELECT SUBSTRING(M.ESTRUTURA FROM 1 FOR 2), SUM(I.TOTAL) FROM PEDIDO_COMPRA P "
                             "JOIN IT_PEDIDO_COMPRA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
                             "LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
                             "JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = P.EMPRESA AND NA.CADASTRO = P.NATUREZA_OPERACAO "
                             "WHERE NA.GERA_FATURAMENTO_OPERACIONAL = '2' AND P.EMPRESA = :EMPRESA AND "
                             "P.DATA_EMBARQUE >= :DATA_INICIAL AND P.DATA_EMBARQUE < :DATA_FINAL "
                             "GROUP BY SUBSTRING(M.ESTRUTURA FROM 1 FOR 2)"));
        // These two plans come from the queries the large company's screens still hold after the
        // statement-count loop, so they have to be read after that loop and before the screens are
        // reset.
        std::printf("detailed order map:\n%s\n", qPrintable(detalhado[1]->query1->plan()));
        std::printf("invoices by material:\n%s\n", qPrintable(porMaterial[1]->query1->plan()));
    }

    const bool dentro = benchsupport::CompararAcoes({{"purchase summary", linhasResumo},
                                                     {"monthly purchases", linhasMensal},
                                                     {"detailed order map", linhasDetalhado},
                                                     {"invoices by material", linhasPorMaterial}},
                                                    gRepeticoes, "2,000 rows x 100", "200,000 rows", 5, 1.3);
    // Left to the end of main, the screens would be destroyed with dm already null. Resetting them
    // here runs their destructors while the data module, the database and the application still
    // exist.
    for (int qual = 0; qual < 2; ++qual) {
        resumo[qual].reset();
        mensal[qual].reset();
        detalhado[qual].reset();
        porMaterial[qual].reset();
    }
    dm = nullptr;
    return dentro && mesmas ? 0 : 1;
}
