// The shipping notice: which invoices a range lists (status, working series,
// inverted range), leaving lines out, and the report: groups, the sales
// order's remark, an invoice without items or carrier, and the summary per
// reference in three columns.
#include "invoice_flow/aviso_embarque.h"
#include "invoice_flow/umov_nota_fiscal_venda_emissao_aviso_embarque.h"

#include "frames/relatorio_base.h"
#include "platform/report/document.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QLineEdit>
#include <QSet>
#include <QTableView>

namespace {

// Seeds invoices that differ in status, carrier, order and series, with just enough items to test
// the sorting and the summary. The numbers in the tests below all come from this data.
class AvisoEmbarque : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, NOTA_SERIE, CIDADE) VALUES (:E, 'MALHAS AVISO', 1, 'BLUMENAU')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'RODOVIARIO SUL')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, OBSERVACAO_PRODUCAO) VALUES (:E, 300, 'EMBALAR EM CAIXA')",
                 {{"E", EmpresaAtual}});
        // A remark of blanks, to be treated like no remark when the report is printed.
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, OBSERVACAO_PRODUCAO) VALUES (:E, 301, '   ')",
                 {{"E", EmpresaAtual}});
        nota(1, 10, "Faturada", 5, 300, "CLIENTE DEZ");
        // Neither carrier nor order nor items: the notice still has to list this invoice. Number
        // 11 exists in series 2 as well, under another customer, so a query that ignores the
        // series is found out.
        nota(1, 11, "NFE Autorizada", 0, 0, "CLIENTE ONZE");
        nota(1, 12, "Cancelada", 5, 0, "CLIENTE DOZE");
        nota(1, 13, "Pendente", 5, 0, "CLIENTE TREZE");
        nota(1, 14, "NFE Autorizada", 5, 301, "CLIENTE QUATORZE");
        nota(2, 11, "Faturada", 5, 0, "OUTRA SERIE");
        produto(1, "REF-A");
        produto(2, "REF-B");
        // Within invoice 10 the sequence runs against the product code, which separates sorting by
        // product from sorting by sequence. Over all items product 1 adds up to 2.6 + 4 = 6.6 and
        // product 2 to 5.
        item(1, 10, 1, 2, 5);
        item(1, 10, 2, 1, 2.6);
        item(1, 14, 1, 1, 4);
        SerieDocumento.clear();
        // Comes after the PARSIS row has been inserted, so that the company's parameters are there
        // to be read.
        AbrirParametrosEmpresa();
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda_emissao_aviso_embarque")});
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        TesteComModulo::TearDown();
    }
    // A carrier or order of 0 is stored as null. The customer code is series times 100 plus
    // number, so invoice 11 gets 111 in series 1 and 211 in series 2.
    void nota(int serie, int numero, const char* status, int transportadora, int pedido, const char* cliente)
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, TRANSPORTADORA, NUMERO_PEDIDO, CLIENTE, "
                 "NOME_CLIENTE, EMISSAO, VOLUME) VALUES (:E, :S, :N, :T, :TR, :P, :CL, :C, '2024-03-10', 2)",
                 {{"E", EmpresaAtual},
                  {"CL", serie * 100 + numero},
                  {"C", cliente},
                  {"S", serie},
                  {"N", numero},
                  {"T", status},
                  {"TR", transportadora ? QVariant(transportadora) : QVariant()},
                  {"P", pedido ? QVariant(pedido) : QVariant()}});
        // Inserts the customer if it is not there yet. RDB$DATABASE is Firebird's one-row system
        // table, used so that the SELECT yields at most one row.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) SELECT :E, :N, :C FROM RDB$DATABASE "
                 "WHERE NOT EXISTS (SELECT 1 FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :N)",
                 {{"E", EmpresaAtual}, {"N", serie * 100 + numero}, {"C", cliente}});
    }
    void produto(int codigo, const QString& referencia)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, REFERENCIA, DESCRICAO) VALUES (:E, :P, :R, :R)",
                 {{"E", EmpresaAtual}, {"P", codigo}, {"R", referencia}});
    }
    void item(int serie, int numero, int seq, int produto, double quantidade)
    {
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE) "
                 "VALUES (:E, :S, :N, :Q, :P, :D, :QT)",
                 {{"E", EmpresaAtual},
                  {"S", serie},
                  {"N", numero},
                  {"Q", seq},
                  {"P", produto},
                  {"D", QStringLiteral("PRODUTO %1").arg(produto)},
                  {"QT", quantidade}});
    }
    static QList<int> numerosLista(const Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque& t)
    {
        QList<int> n;
        for (const NotaExpedicao& nota : t.NotasListadas())
            n << nota.numero;
        return n;
    }
    // Collects the printed texts of all pages in the order they were placed, leaving out lines and
    // other items that are not text.
    static QStringList textos(const report::Document& doc)
    {
        QStringList t;
        for (const report::Page& p : doc.pages)
            for (const report::Item& i : p.items)
                if (i.type == report::Item::Text)
                    t << i.text;
        return t;
    }
};

// Goes from the refusals to the listing on a single screen, each step reusing the numbers left in
// the fields by the one before.
TEST_P(AvisoEmbarque, ListaStatusSerieEFaixaInvertida)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque tela;
    tela.show();
    EXPECT_EQ(SerieDocumento, QStringLiteral("1"));

    // A number field without a number is refused before anything is read.
    d.answerOk();
    tela.btnFiltrarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Número Inicial da Nota Fiscal não Informado ou Inexistente. Verifique..."));
    tela.edtnumero_inicial->setText(QStringLiteral("10"));
    d.answerOk();
    tela.btnFiltrarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Número Final da Nota Fiscal não Informado ou Inexistente. Verifique..."));

    // Leaving a number shows the customer, or clears a number without an issued invoice.
    tela.edtnumero_final->setText(QStringLiteral("12"));
    // Number 12 is cancelled, so reading it empties the field; 14 is authorised and brings its
    // customer's name.
    tela.LerNota(tela.edtnumero_final, tela.edtnome_cliente_final);
    EXPECT_TRUE(tela.edtnumero_final->text().isEmpty());
    tela.edtnumero_final->setText(QStringLiteral("14"));
    tela.LerNota(tela.edtnumero_final, tela.edtnome_cliente_final);
    EXPECT_EQ(tela.edtnome_cliente_final->text(), QStringLiteral("CLIENTE QUATORZE"));

    tela.btnFiltrarClick();
    // Number 12 is cancelled and 13 pending, so both drop out of the range 10 to 14.
    EXPECT_EQ(numerosLista(tela), (QList<int>{10, 11, 14}));

    // An inverted range lists nothing.
    tela.edtnumero_inicial->setText(QStringLiteral("14"));
    tela.edtnumero_final->setText(QStringLiteral("10"));
    tela.btnFiltrarClick();
    EXPECT_TRUE(numerosLista(tela).isEmpty());

    // The series of an invoice chosen in the lookup becomes the working series.
    SerieDocumento = QStringLiteral("2");
    // The range is the same as before, but series 2 has nothing except number 11, so that single
    // invoice remains.
    tela.edtnumero_inicial->setText(QStringLiteral("10"));
    tela.edtnumero_final->setText(QStringLiteral("14"));
    tela.btnFiltrarClick();
    EXPECT_EQ(numerosLista(tela), (QList<int>{11}));
    EXPECT_EQ(tela.NotasListadas().first().nomeCliente, QStringLiteral("OUTRA SERIE"));
    tela.close();
}

TEST_P(AvisoEmbarque, ExcluirLinhasEImprimirSemLinhas)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque tela;
    int destinos = 0;
    // Replaces the choice of print destination by a counter that returns 0, so the test can tell
    // whether the question was reached without printing.
    tela.escolherDestino = [&destinos] { return ++destinos, 0; };
    tela.show();
    tela.edtnumero_inicial->setText(QStringLiteral("10"));
    tela.edtnumero_final->setText(QStringLiteral("14"));
    tela.btnFiltrarClick();
    ASSERT_EQ(numerosLista(tela).size(), 3);
    // Row 1 is invoice 11. The removal works on the grid's current row, so it has to be set first.
    tela.dbgrid->setCurrentIndex(tela.modelo->index(1, 0));
    d.answer(ui::Button::No);
    tela.ExcluirLinha();
    EXPECT_EQ(numerosLista(tela), (QList<int>{10, 11, 14}));
    d.answer(ui::Button::Yes);
    tela.ExcluirLinha();
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão do Item da Emissão de Aviso de Embarque ?"));
    EXPECT_EQ(numerosLista(tela), (QList<int>{10, 14}));
    tela.btnImprimirClick();
    EXPECT_EQ(destinos, 1);
    // Two answers are queued for the two removals that follow, which empty the list.
    d.answer(ui::Button::Yes).answer(ui::Button::Yes);
    tela.ExcluirLinha();
    tela.ExcluirLinha();
    // Forgets the dialogs seen so far; otherwise the check for none shown would fail on the
    // earlier questions.
    d.clear();
    // Nothing left: no question, no dialog, nothing printed.
    tela.ExcluirLinha();
    tela.btnImprimirClick();
    EXPECT_TRUE(d.shown().empty());
    EXPECT_EQ(destinos, 1);
    tela.close();
}

TEST_P(AvisoEmbarque, RelatorioGruposObservacaoENotaSemItens)
{
    DadosAvisoEmbarque dados;
    {
        db::Transaction tr(dm->Interbase);
        // The numbers are passed out of order so that the result cannot be sorted by accident.
        dados = LerAvisoEmbarque(tr, EmpresaAtual, 1, {14, 11, 10, 12});
        tr.commit();
    }
    // The cancelled invoice is not in the list the screen gives, but a
    // number asked for is read as it is; the order is carrier, number,
    // product, sequence, the invoice without carrier first.
    QList<int> ordem;
    for (const ItemAvisoEmbarque& i : dados.itens)
        ordem << i.numero;
    // Invoice 11 comes first because it has no carrier, although 10 is the lower number. Invoice
    // 10 appears twice, once for each item, and 12 and 14 once each.
    EXPECT_EQ(ordem, (QList<int>{11, 10, 10, 12, 14}));
    // An invoice without items still yields one row, marked as having none, so its heading can be
    // printed.
    EXPECT_FALSE(dados.itens.first().temItem);
    ASSERT_EQ(dados.resumo.size(), 2);
    EXPECT_EQ(dados.resumo[0].referencia, QStringLiteral("REF-A"));
    // Written as a sum so that both sides go through the same floating-point addition.
    EXPECT_DOUBLE_EQ(dados.resumo[0].quantidade, 2.6 + 4);
    EXPECT_EQ(dados.resumo[1].referencia, QStringLiteral("REF-B"));

    RelatorioAvisoEmbarque aviso(dados);
    const QStringList t = textos(*aviso.relatorio().generate());
    for (const char* esperado : {"Emissão de Aviso de Embarque para a Produção", "MALHAS AVISO", "5 - RODOVIARIO SUL",
                                 "CLIENTE ONZE", "CLIENTE DEZ", "REF-A", "PRODUTO 2", "Resumo por Referência"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.join('|').toStdString();
    // Quantities and volumes as whole numbers: 2.6 prints 3, 6.6 in the summary 7.
    EXPECT_TRUE(t.contains(QStringLiteral("3")));
    EXPECT_TRUE(t.contains(QStringLiteral("7")));
    EXPECT_FALSE(t.contains(QStringLiteral("2,6")));
    // Only the order with a remark prints one; a blank remark prints none.
    EXPECT_EQ(t.count(QStringLiteral("Observação.:")), 1);
    EXPECT_EQ(t.count(QStringLiteral("EMBALAR EM CAIXA")), 1);
}

TEST_P(AvisoEmbarque, ResumoNoveNoveEORestanteEmTresColunas)
{
    DadosAvisoEmbarque dados;
    // The data is built in memory: twenty references, one more than two full columns of nine would
    // need plus one.
    for (int i = 1; i <= 20; ++i) {
        ItemAvisoEmbarque it;
        it.numero = 1;
        it.temItem = true;
        // The number is padded to two digits, giving R01 to R20. The search below relies on this
        // fixed length of three characters.
        it.referencia = QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
        dados.resumo << ResumoReferencia{it.referencia, double(i)};
        dados.itens << it;
    }
    RelatorioAvisoEmbarque aviso(dados);
    const auto doc = aviso.relatorio().generate();
    // The x of each reference in the summary (the last texts "Rnn" printed).
    QMap<QString, float> x;
    for (const report::Page& p : doc->pages)
        for (const report::Item& i : p.items)
            if (i.type == report::Item::Text && i.text.size() == 3 && i.text.startsWith(QLatin1Char('R')))
                x[i.text] = i.x;
    // Fewer than twenty would mean that a reference was not printed at all.
    ASSERT_EQ(x.size(), 20);
    QList<float> colunas;
    for (const float v : x)
        if (!colunas.contains(v))
            colunas << v;
    ASSERT_EQ(colunas.size(), 3);
    // Sorted by position, the columns can be numbered from left to right: 1 to 9 in the first, 10
    // to 18 in the second, 19 and 20 in the last.
    std::sort(colunas.begin(), colunas.end());
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(x.value(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'))), colunas.at(i <= 9 ? 0 : i <= 18 ? 1 : 2))
            << i;
}

TEST_P(AvisoEmbarque, ImprimirNaSerieAtualAteAVisualizacao)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque tela;
    // Sets the global print destination to 1 and returns the same value, which leads the print to
    // the preview.
    tela.escolherDestino = [] { return DestinoImpressao = 1; };
    tela.show();
    tela.edtnumero_inicial->setText(QStringLiteral("10"));
    tela.edtnumero_final->setText(QStringLiteral("11"));
    tela.btnFiltrarClick();
    ASSERT_EQ(numerosLista(tela), (QList<int>{10, 11}));
    QStringList vistos;
    // Has to be set up before printing, as it collects the texts when the preview opens. It is set
    // up again before the second print.
    relatoriosteste::aoVisualizar(vistos);
    tela.btnImprimirClick();
    EXPECT_TRUE(vistos.contains(QStringLiteral("CLIENTE DEZ"))) << vistos.join('|').toStdString();
    // In series 2 only number 11 stands: the list's numbers are read in the
    // series current when printing.
    SerieDocumento = QStringLiteral("2");
    vistos.clear();
    relatoriosteste::aoVisualizar(vistos);
    tela.btnImprimirClick();
    // The list still holds 10 and 11 from series 1, yet the print finds number 11 of series 2: the
    // screen keeps numbers, not the rows it listed.
    EXPECT_TRUE(vistos.contains(QStringLiteral("OUTRA SERIE")));
    EXPECT_FALSE(vistos.contains(QStringLiteral("CLIENTE DEZ")));
    // Nothing of the list in that series: the warning, no destination asked.
    SerieDocumento = QStringLiteral("3");
    d.answerOk();
    tela.btnImprimirClick();
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    tela.close();
}

} // namespace

// Without this the TEST_P cases above would not run.
KELMARIS_ON_BOTH_ENGINES(AvisoEmbarque);
