// From the purchase-invoice paths to the purchase-invoice maps: an invoice's
// items stored through the item store, the invoice closed through its checks
// and writes, then listed by supplier (launched invoices only) and by
// material with the due days the closing kept, its printout read back.
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/tests/usuario_fechamento.h"
#include "reports/purchasing/telas_reports_purchasing.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_fornecedor.h"
#include "reports/purchasing/urel_nota_fiscal_compra_por_materia_prima.h"
#include "reports/purchasing/tests/compras_teste.h"
#include "services/parsis.h"

#include <QFile>

using comprasteste::reais;
using relatoriosteste::coluna;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace notas_compra_integracao_teste {

class NotasCompraIntegracao : public comprasteste::RelatorioCompras {
protected:
    void SetUp() override
    {
        RelatorioCompras::SetUp();
        RegistrarTelasReportsPurchasing();
        permitir(QStringLiteral("frmrel_mapa_nota_fiscal_compra_por_fornecedor"), 39112);
        permitir(QStringLiteral("frmrel_nota_fiscal_compra_por_materia_prima"), 39114);
    }
};

} // namespace notas_compra_integracao_teste

using notas_compra_integracao_teste::NotasCompraIntegracao;

TEST_P(NotasCompraIntegracao, LaunchedInvoiceReachesTheMaps)
{
    fornecedor(40, QStringLiteral("FIACAO NORTE"));
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, GERA_FATURAMENTO_OPERACIONAL, "
             "INCIDE_ICMS, GERA_DUPLICATA, TIPO_OPERACAO_MERCADORIA, DEVOLUCAO) VALUES (:E, '1.102', 'COMPRA', '2', '2', "
             "'1', '2', '1', '1')",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'UN', 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, TIPO_MATERIA_PRIMA) "
             "VALUES (:E, 501, 'FIO PENTEADO', 'UN', '2', 0, '2')",
             {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
    executar("INSERT INTO TIPO_FRETE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'CIF PAGO')", {{"E", EmpresaAtual}});
    // The header as the invoice screen stores it, still pending.
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOME_FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
             "NATUREZA, STATUS, TIPO_NOTA_FISCAL, ENTRADA_OPERACIONAL, BASE_ICMS, VALOR_ICMS, VALOR_IPI, TOTAL_PRODUTO, "
             "TOTAL, VALOR_FRETE, NOTA_FISCAL_CONFERIDA, SEGMENTACAO, TIPO_FRETE) VALUES (:E, 7, 40, 'FIACAO NORTE', "
             "4321, '1', '2024-03-05', '2024-03-06', '1.102', 'Pendente', 'Compra', '2', 0, 0, 0, 150, 150, 0, '1', 3, "
             "3)",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        for (const auto& [quantidade, total] : {std::pair{10.0, 100.0}, std::pair{4.0, 50.0}})
            itens_entrada::GravarItemEntrada(
                tr, EmpresaAtual, 7,
                {{"MATERIA_PRIMA", 501}, {"UNIDADE", QStringLiteral("UN")}, {"QUANTIDADE_COMPRA", quantidade},
                 {"TOTAL", total}, {"DESCONTO", 0.0}, {"NATUREZA_OPERACAO", QStringLiteral("1.102")},
                 {"DESCRICAO", QStringLiteral("FIO PENTEADO")}, {"VALOR_PIS", 0.0}, {"VALOR_COFINS", 0.0},
                 {"BASE_PIS", 0.0}, {"BASE_COFINS", 0.0}, {"ITEM_CONFERIDO", QStringLiteral("2")}},
                itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
        tr.commit();
    }
    for (const auto& [seq, dias] : {std::pair{1, 30}, std::pair{2, 60}})
        executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, DOCUMENTO) "
                 "VALUES (:E, 7, :S, '2024-03-05', :V, :D, 75, 'DP')",
                 {{"E", EmpresaAtual}, {"S", seq}, {"V", QDate(2024, 3, 5).addDays(dias)}, {"D", dias}});

    ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor r;
    r.show();
    r.edtfornecedor->buscar(40);
    // Pending: not among the launched invoices.
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("E_NOTA")), QStringList{"<nada>"});

    {
        fechamento_teste::Usuario u;
        u.numero = QStringLiteral("4321");
        db::Transaction tr(banco, db::readCommittedNoWait());
        auto c = fechamento_compra::LerContexto(tr, EmpresaAtual, 7, {});
        ASSERT_TRUE(c.has_value());
        c->hoje = QDate(2024, 3, 15);
        const auto parada = fechamento_compra::Conferir(*c, u.interacao());
        ASSERT_FALSE(parada.has_value()) << qPrintable(parada->passo + ": " + u.avisos.join('|'));
        fechamento_compra::Gravar(tr, *c, u.interacao(), QTime(10, 15));
        tr.commit();
    }
    EXPECT_EQ(coluna(r, QStringLiteral("E_NOTA")), (QStringList{"4321", "4321"}));
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rlwindows")));
    const qsizetype total = t.indexOf(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(t.mid(total + 1, 2), (QStringList{reais(14), reais(150)}));

    // The preview saved as PDF, read back as text.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("fornecedor.pdf"));
    bool salvo = false;
    d.onDialog(relatoriosteste::destinoVideo());
    relatoriosteste::salvarPdfAoVisualizar(pdf, salvo);
    r.Imprimir();
    ASSERT_TRUE(salvo);
    const QString texto = relatoriosteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("FIO PENTEADO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("40 - FIACAO NORTE")));
    EXPECT_TRUE(texto.contains(reais(150)));
    EXPECT_TRUE(texto.contains(QStringLiteral("CIF PAGO"))) << texto.toStdString();

    // By material, with the due days the closing kept.
    Tfrmrel_nota_fiscal_compra_por_materia_prima m;
    m.show();
    EXPECT_EQ(coluna(m, QStringLiteral("I_MATERIA_PRIMA")), (QStringList{"501", "501"}));
    EXPECT_EQ(m.diasPagamento().value(7), "30/60");
    const QStringList tm = textos(m.layoutRelatorio(QStringLiteral("qr")));
    const qsizetype fio = tm.indexOf(QStringLiteral("FIO PENTEADO ==>"));
    ASSERT_GE(fio, 0);
    EXPECT_EQ(tm.mid(fio + 1, 3), (QStringList{reais(14), reais(10 + 12.5), reais(150)}));
}

KELMARIS_ON_BOTH_ENGINES(NotasCompraIntegracao);
