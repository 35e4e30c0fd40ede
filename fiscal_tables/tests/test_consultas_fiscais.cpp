/*
 * Opens the fiscal lookup screens over a test database and checks which rows they list, in what
 * order, and what answer the caller receives. Most tests insert rows, hand a PedidoPesquisa to
 * `pesquisar`, act on the screen inside a lambda and compare the keys read back by `codigos` or
 * `chaves`. Request and answer go through shared globals such as FiltroPesquisa and
 * CodigoSelecionado, so the fixture resets the protocol after each test. Expected lists are exact
 * and ordered, which makes the sample descriptions part of each check.
 */
#include "services/globais.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/modulo_teste.h"
#include "frames/uconsulta.h"
#include "fiscal_tables/ucons_beneficio_fiscal.h"
#include "fiscal_tables/ucons_cenq.h"
#include "fiscal_tables/ucons_cest.h"
#include "fiscal_tables/ucons_classificacao_fiscal.h"
#include "fiscal_tables/ucons_indicador_forma_pagamento.h"
#include "fiscal_tables/ucons_indicador_tipo_pagamento.h"
#include "fiscal_tables/ucons_legislacao.h"
#include "fiscal_tables/ucons_modelo_documento_fiscal.h"
#include "fiscal_tables/ucons_motivo_desoneracao_icms.h"
#include "fiscal_tables/ucons_observacao_lancamento_fiscal.h"
#include "fiscal_tables/ucons_situacao_documento_fiscal.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using Codigos = std::vector<int>;
using Chaves = std::vector<QString>;

// Reads the integer keys of the rows loaded in the window, top to bottom. Rows outside the window
// are not seen, so the result can be shorter than the table.
Codigos codigos(TfrmConsultaBase& t)
{
    Codigos r;
    for (int i = 0; i < t.janela().rowCount(); ++i)
        r.push_back(t.janela().codigo(i));
    return r;
}

// Takes the window itself rather than a screen, so it also serves the CENQ test, which builds a
// JanelaConsulta alone. Keys stay text, which keeps the leading zero of "01" and "04".
Chaves chaves(JanelaConsulta& j)
{
    Chaves r;
    for (int i = 0; i < j.rowCount(); ++i)
        r.push_back(j.chaveTexto(i));
    return r;
}

// Shows a lookup through the protocol, lets `agir` work on it and answers
// what the caller reads back.
template <typename Tela>
RespostaPesquisa pesquisar(const PedidoPesquisa& pedido, const std::function<void(Tela&)>& agir)
{
    return Pesquisar(pedido, [&] {
        // The screen is created inside the callback, so its construction and showing both happen
        // while Pesquisar is running the request.
        Tela tela;
        tela.show();
        agir(tela);
        // Ends the lookup for lambdas that press neither button. The screen is destroyed when the
        // callback returns, so lambdas copy what they need into outer variables instead of keeping
        // pointers.
        tela.close();
    });
}

class ConsultasFiscaisTest : public TesteComModulo {
protected:
    void TearDown() override
    {
        // The protocol state outlives the test object; without this reset a filter or answer left
        // by one test could reach the next.
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }
    void inserir(const QString& sql, const QVariantMap& valores = {}) { executar(sql, valores); }
};

TEST_P(ConsultasFiscaisTest, CenqContainsSearchAndTheWindowMovingUp)
{
    executar("DELETE FROM CENQ WHERE CADASTRO STARTING WITH 'Z'");
    // 6 + 140 = 146 characters, longer than the 100 that DESCRICAO_VARCHAR returns, so the cut can
    // be checked. It sorts just before MANGA ROSA, because M comes before N in the third letter.
    const QString longa = QStringLiteral("MAMÃO ") + QString(140, QLatin1Char('X'));
    const std::pair<const char*, QString> linhas[] = {
        {"Z01", "ABACATE"}, {"Z02", "BANANA DA TERRA"}, {"Z03", "LARANJA"}, {"Z04", longa},
        {"Z05", "MANGA ROSA"}, {"Z06", "MORANGO"}, {"Z07", "UVA"}};
    for (const auto& [codigo, descricao] : linhas)
        executar("INSERT INTO CENQ (CADASTRO, DESCRICAO, GRUPO_CST, INATIVO) VALUES (:C, :D, 'OUTROS', '1')",
                 {{"C", codigo}, {"D", descricao}});
    // '2' marks a row inactive and '1' active; UVA becomes the one inactive row of the seven.
    executar("UPDATE CENQ SET INATIVO = '2' WHERE CADASTRO = 'Z07'");

    DeclaracaoConsulta d = Tfrmcons_cenq::declaracao();
    // Two rows per window, so that seven rows need several windows and each move shows in the key
    // list.
    d.tamanhoJanela = 2;
    JanelaConsulta janela(banco, d);
    janela.definirOrdem(0); // description order, as the lookup opens

    // "*word": every description containing the word, in description order.
    janela.listar("*an");
    EXPECT_EQ(chaves(janela), (Chaves{"Z02", "Z03"})); // first window of BANANA, LARANJA, MANGA, MORANGO
    // With the cursor on the last row, descer slides the window by one: BANANA drops out and MANGA
    // ROSA, the next description containing "AN", comes in.
    janela.setCurrentRow(1);
    ASSERT_TRUE(janela.descer());
    EXPECT_EQ(chaves(janela), (Chaves{"Z03", "Z05"}));

    // Opened at "M": Up on its first row shows the rows before "M", the
    // cursor on the last of them; the blob orders by its text, not its id.
    janela.listar("M");
    EXPECT_EQ(chaves(janela), (Chaves{"Z04", "Z05"}));
    const int coluna = janela.columnIndex("DESCRICAO_VARCHAR");
    EXPECT_EQ(janela.value(0, coluna).toString(), longa.left(100));
    // Unlike descer above, this brings in a whole window: the two descriptions before MAMÃO are
    // BANANA DA TERRA and LARANJA.
    ASSERT_TRUE(janela.subir());
    EXPECT_EQ(chaves(janela), (Chaves{"Z02", "Z03"}));
    EXPECT_EQ(janela.chaveTextoAtual(), "Z03");
    // One row is left before BANANA, so the window comes back with a single key instead of being
    // filled up from below. The next call finds nothing earlier and returns false.
    ASSERT_TRUE(janela.subir());
    EXPECT_EQ(chaves(janela), (Chaves{"Z01"}));
    EXPECT_FALSE(janela.subir());

    // Inactive codes only with the box ticked.
    janela.listar("U");
    // UVA is the one sample description from "U" on, so hiding it leaves the window empty; the
    // listing does not fall back to earlier rows.
    EXPECT_TRUE(chaves(janela).empty());
    janela.definirListarInativos(true);
    janela.listar("U");
    EXPECT_EQ(chaves(janela), (Chaves{"Z07"}));

    // On the screen: leaving with "Sair" after moving the window answers
    // nothing; "Voltar" answers the code as text.
    PedidoPesquisa pedido;
    pedido.texto = "M";
    // Mode "n" opens this lookup in description order, which the ticked box confirms below. The
    // document model test uses "c" and finds the box clear.
    pedido.modo = "n";
    RespostaPesquisa r = pesquisar<Tfrmcons_cenq>(pedido, [](Tfrmcons_cenq& t) {
        EXPECT_TRUE(t.caixasOrdem[0]->isChecked());
        EXPECT_EQ(t.janela().chaveTextoAtual(), "Z04");
        // Moves the current row away from the opening one, so an answer taken from the cursor by
        // mistake would show up as a non-empty text.
        t.janela().subir();
        t.btnSair->click();
    });
    EXPECT_EQ(r.texto, QString());
    r = pesquisar<Tfrmcons_cenq>(pedido, [](Tfrmcons_cenq& t) { t.btnVoltar->click(); });
    EXPECT_EQ(r.texto, "Z04");
}

TEST_P(ConsultasFiscaisTest, LegislationListsTheKindTheCallerAsks)
{
    // ASCII_CHAR(10) stores a real line break in the observation, which the memo has to show as
    // two lines.
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, OBSERVACAO, TIPO_LANCAMENTO, INATIVO) "
             "VALUES (:E, 1, 'ISENCAO VENDA', 'ART. 1' || ASCII_CHAR(10) || 'PARAGRAFO', 'Venda', '1')",
             {{"E", EmpresaAtual}});
    // Without a column list the values follow the table's own column order, so a column added to
    // LEGISLACAO breaks these three inserts but not the one above.
    executar("INSERT INTO LEGISLACAO VALUES (:E, 2, 'CREDITO COMPRA', 'ART. 2', 'Compra', '1')", {{"E", EmpresaAtual}});
    executar("INSERT INTO LEGISLACAO VALUES (:E, 3, 'ANTIGA VENDA', 'ART. 3', 'Venda', '2')", {{"E", EmpresaAtual}});
    // Same kind as row 1 and active, but of another company: it must stay out of the "Venda" list
    // and the unfiltered one alike.
    executar("INSERT INTO LEGISLACAO VALUES (:E, 4, 'OUTRA EMPRESA', 'ART. 4', 'Venda', '1')",
             {{"E", EmpresaAtual + 500}});

    // Row 3 is missing from each expected list because it is inactive. With no kind the result is
    // 1, 2, which is code order; by description CREDITO COMPRA, code 2, would come first.
    const struct {
        const char* tipo; // empty: no kind filter
        Codigos esperado;
    } casos[] = {
        {"Venda", {1}},
        {"Compra", {2}},
        {"", {1, 2}},
        {"X' OR 1=1", {}}, // a bound value, never SQL
    };
    for (const auto& c : casos) {
        PedidoPesquisa pedido;
        pedido.modo = "s";
        // An empty kind leaves the request's filter untouched instead of building a filter for
        // empty text, which would be a different case.
        if (*c.tipo)
            pedido.filtro = FiltroLegislacao(QString::fromUtf8(c.tipo));
        Codigos vistos;
        QString memo;
        pesquisar<Tfrmcons_legislacao>(pedido, [&](Tfrmcons_legislacao& t) {
            // Read while the screen still exists; `vistos` and `memo` are declared per case, so
            // nothing carries over from the previous one.
            vistos = codigos(t);
            if (t.meDetalhe)
                memo = t.meDetalhe->toPlainText();
        });
        EXPECT_EQ(vistos, c.esperado) << c.tipo;
        // The memo follows the current row, the first after opening, so its text is compared only
        // where legislation 1 heads the list.
        if (!c.esperado.empty() && c.esperado.front() == 1)
            EXPECT_EQ(memo, "ART. 1\nPARAGRAFO") << c.tipo;
    }
    EXPECT_TRUE(FiltroPesquisa.vazio()); // cleared again once the lookup closes
}

// Code 0 is a real choice in these three tables, so leaving without choosing must answer -1;
// otherwise the caller could not tell it from "A VISTA".
TEST_P(ConsultasFiscaisTest, SairKeepsMinusOneWhereZeroIsACode)
{
    // The tables are emptied so that codes 0 and 1 can be inserted without clashing with rows
    // already there, and 0 is sure to be the first row.
    executar("DELETE FROM INDICADOR_FORMA_PAGAMENTO");
    executar("DELETE FROM INDICADOR_TIPO_PAGAMENTO");
    executar("DELETE FROM SITUACAO_DOCUMENTO_FISCAL");
    for (const char* t : {"INDICADOR_TIPO_PAGAMENTO", "INDICADOR_FORMA_PAGAMENTO", "SITUACAO_DOCUMENTO_FISCAL"}) {
        // A table name cannot be a bound parameter, so it is put into the text; the names come
        // from the fixed list above.
        executar(QStringLiteral("INSERT INTO %1 (CADASTRO, DESCRICAO, INATIVO) VALUES (0, 'A VISTA', '1')")
                     .arg(QLatin1String(t)));
        executar(QStringLiteral("INSERT INTO %1 (CADASTRO, DESCRICAO, INATIVO) VALUES (1, 'A PRAZO', '1')")
                     .arg(QLatin1String(t)));
    }
    const struct {
        const char* nome;
        // The three screens are different types; wrapping each in a std::function lets one loop
        // run them all.
        std::function<RespostaPesquisa(bool voltar)> abrir;
    } lookups[] = {
        {"tipo",
         [](bool voltar) {
             return pesquisar<Tfrmcons_indicador_tipo_pagamento>(
                 {"", "s"}, [voltar](auto& t) { (voltar ? t.btnVoltar : t.btnSair)->click(); });
         }},
        {"forma",
         [](bool voltar) {
             return pesquisar<Tfrmcons_indicador_forma_pagamento>(
                 {"", "s"}, [voltar](auto& t) { (voltar ? t.btnVoltar : t.btnSair)->click(); });
         }},
        {"situacao",
         [](bool voltar) {
             return pesquisar<Tfrmcons_situacao_documento_fiscal>(
                 {"", "s"}, [voltar](auto& t) { (voltar ? t.btnVoltar : t.btnSair)->click(); });
         }},
    };
    for (const auto& l : lookups) {
        EXPECT_EQ(l.abrir(false).codigo, -1) << l.nome; // "Sair": nothing chosen
        // Opens a new screen rather than reusing the one just left, so the cursor is again on the
        // first row.
        EXPECT_EQ(l.abrir(true).codigo, 0) << l.nome;   // code 0, the first row, chosen
    }
}

TEST_P(ConsultasFiscaisTest, DocumentModelsInTextOrder)
{
    executar("DELETE FROM MODELO_DOCUMENTO_FISCAL");
    // Inserted out of order, so the sequences expected below have to come from the lookup's
    // sorting and not from the order of insertion.
    for (const char* m : {"55", "1B", "04", "01"})
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES (:C, :D, '1')",
                 {{"C", m}, {"D", QStringLiteral("MODELO ") + m}});
    PedidoPesquisa pedido;
    pedido.modo = "c";
    pedido.texto = "1";
    const RespostaPesquisa r = pesquisar<Tfrmcons_modelo_documento_fiscal>(pedido, [](auto& t) {
        EXPECT_FALSE(t.caixasOrdem[0]->isChecked());
        // Started at "1": the nearest code is "1B", after "04" and before "55".
        EXPECT_EQ(chaves(t.janela()), (Chaves{"1B", "55"}));
        // Empty text lists from the beginning. As text the order is "01", "04", "1B", "55", so
        // zero-based row 2 is "1B", the code answered at the end.
        t.janela().listar("");
        EXPECT_EQ(chaves(t.janela()), (Chaves{"01", "04", "1B", "55"}));
        t.janela().setCurrentRow(2);
        t.btnVoltar->click();
    });
    EXPECT_EQ(r.texto, "1B");
}

TEST_P(ConsultasFiscaisTest, ReliefReasonsAllowedForTheIcmsSituation)
{
    // The eleven reasons a new database holds.
    const struct {
        const char* tributo; // the item's ICMS code; empty: no filter
        Codigos esperado;
    } casos[] = {
        {"020", {3, 9, 12}},
        {"120", {3, 9, 12}},
        {"030", {6, 7, 9}},
        {"040", {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"000", {}},
        {"0X0", {}},
        {"", {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& c : casos) {
        PedidoPesquisa pedido;
        pedido.texto = "SUFRAMA"; // a description left by the caller does not move the code order
        pedido.modo = "n";
        if (*c.tributo)
            pedido.filtro = FiltroMotivoPorTributo(QString::fromUtf8(c.tributo));
        Codigos vistos;
        // The codes are compared in the order listed, so this also proves that mode "n" with a
        // text left by the caller still opens from the lowest code.
        pesquisar<Tfrmcons_motivo_desoneracao_icms>(pedido, [&](auto& t) { vistos = codigos(t); });
        EXPECT_EQ(vistos, c.esperado) << c.tributo;
    }
}

TEST_P(ConsultasFiscaisTest, ObservationIsOneLineInTheGridAndWholeInTheMemo)
{
    // Mixes both kinds of line break: "\r\n" has to turn into one space, not two, just as the lone
    // "\n" does.
    const QString quebrada = QStringLiteral("PRIMEIRA LINHA\r\nSEGUNDA LINHA\nTERCEIRA");
    // 120 + 2 + 60 = 182 characters. On one line the break becomes a space, giving 181, and the
    // cut at 150 leaves the A's, the space and 29 B's.
    const QString longa = QString(120, QLatin1Char('A')) + QStringLiteral("\r\n") + QString(60, QLatin1Char('B'));
    executar("INSERT INTO OBSERVACAO_LANCAMENTO_FISCAL (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (:E, 1, :D, '1')",
             {{"E", EmpresaAtual}, {"D", quebrada}});
    executar("INSERT INTO OBSERVACAO_LANCAMENTO_FISCAL (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (:E, 2, :D, '1')",
             {{"E", EmpresaAtual}, {"D", longa}});
    pesquisar<Tfrmcons_observacao_lancamento_fiscal>({}, [&](auto& t) {
        // A failed ASSERT leaves only the lambda; `pesquisar` still closes the screen afterwards.
        ASSERT_EQ(codigos(t), (Codigos{2, 1})); // description order: "AAA..." first
        const int coluna = t.janela().columnIndex("DESCRICAO");
        // Reads through the model, as the grid does, while the next check reads the window's
        // value; both have to give the one-line form.
        EXPECT_EQ(t.modelo().data(t.modelo().index(1, 1)).toString(), "PRIMEIRA LINHA SEGUNDA LINHA TERCEIRA");
        EXPECT_EQ(t.janela().value(0, coluna).toString(),
                  (QString(120, QLatin1Char('A')) + QLatin1Char(' ') + QString(60, QLatin1Char('B'))).left(150));
        ASSERT_NE(t.meDetalhe, nullptr);
        // `replace` changes its string in place, hence the copy. The memo's text uses "\n" alone,
        // so the expected text is brought to the same form.
        EXPECT_EQ(t.meDetalhe->toPlainText(), QString(longa).replace("\r\n", "\n"));
        // Moving the window's cursor has to refresh the memo without any click in the grid.
        t.janela().setCurrentRow(1);
        EXPECT_EQ(t.meDetalhe->toPlainText(), "PRIMEIRA LINHA\nSEGUNDA LINHA\nTERCEIRA");
        t.btnVoltar->click();
        // Checked inside the lambda, right after the click and before Pesquisar has returned, so
        // it covers the global itself and not the answer built from it.
        EXPECT_EQ(CodigoSelecionado, 1);
    });
}

// F2 in the description-box lookups: toggles the box, clears "Listar os
// Inativos" and lists again in the order it gives.
template <typename Tela>
void f2AlternaELimpaInativos()
{
    pesquisar<Tela>({}, [](Tela& t) {
        // The window is made active and the grid focused so that `focusWidget()` below returns a
        // widget to receive the key.
        QApplication::setActiveWindow(&t);
        t.grade->setFocus();
        ASSERT_TRUE(t.caixasOrdem[0]->isChecked());
        ASSERT_NE(t.ckInativos, nullptr);
        // State of the box after each of three presses, starting from ticked. Order 0 goes with
        // the ticked box and -1, code order, with the clear one.
        const bool esperadas[] = {false, true, false};
        for (const bool marcada : esperadas) {
            SCOPED_TRACE(marcada);
            // Ticked again in every pass, because the previous F2 cleared it; otherwise the
            // clearing would be tested only once.
            t.ckInativos->click();
            ASSERT_TRUE(t.janela().listarInativos());
            QTest::keyClick(t.focusWidget(), Qt::Key_F2);
            EXPECT_EQ(t.caixasOrdem[0]->isChecked(), marcada);
            EXPECT_EQ(t.janela().ordem(), marcada ? 0 : -1);
            EXPECT_FALSE(t.ckInativos->isChecked());
            EXPECT_FALSE(t.janela().listarInativos());
            // The statement is inspected because the rows alone may not tell: a table without
            // inactive rows lists the same either way.
            EXPECT_TRUE(t.janela().ultimoSql().contains("INATIVO <> '2'")); // listed again without them
        }
    });
}

TEST_P(ConsultasFiscaisTest, F2TogglesTheDescriptionBoxAndClearsTheInactives)
{
    f2AlternaELimpaInativos<Tfrmcons_cenq>();
    f2AlternaELimpaInativos<Tfrmcons_classificacao_fiscal>();
    f2AlternaELimpaInativos<Tfrmcons_cest>();
    f2AlternaELimpaInativos<Tfrmcons_beneficio_fiscal>();
}

TEST_P(ConsultasFiscaisTest, ObservationBoxWaitsForTheNextListing)
{
    // Codes and descriptions sort differently on purpose: by description the codes are 2, 3, 1 and
    // by code 1, 2, 3, so one look at the list tells which order is in use.
    for (const auto& [codigo, texto] : {std::pair{1, "ZEBRA"}, std::pair{2, "ABELHA"}, std::pair{3, "MACACO"}})
        executar("INSERT INTO OBSERVACAO_LANCAMENTO_FISCAL (EMPRESA, CADASTRO, DESCRICAO, INATIVO) "
                 "VALUES (:E, :C, :D, '1')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(texto)}});
    pesquisar<Tfrmcons_observacao_lancamento_fiscal>({}, [](auto& t) {
        QApplication::setActiveWindow(&t);
        t.grade->setFocus();
        ASSERT_EQ(codigos(t), (Codigos{2, 3, 1}));
        // The box changed by mouse or F2: the rows stay in their order.
        t.caixasOrdem[0]->click();
        EXPECT_FALSE(t.caixasOrdem[0]->isChecked());
        EXPECT_EQ(codigos(t), (Codigos{2, 3, 1}));
        // Two presses tick the box and clear it again. It must end clear, since the F12 listing
        // below is expected in code order.
        QTest::keyClick(t.focusWidget(), Qt::Key_F2);
        EXPECT_TRUE(t.caixasOrdem[0]->isChecked());
        QTest::keyClick(t.focusWidget(), Qt::Key_F2);
        EXPECT_FALSE(t.caixasOrdem[0]->isChecked());
        EXPECT_EQ(codigos(t), (Codigos{2, 3, 1}));
        // The next load (the inactive box) lists in the box's order.
        QTest::keyClick(t.focusWidget(), Qt::Key_F12);
        // None of the three rows is inactive, so ticking that box adds nothing and the order is
        // the sole change.
        EXPECT_EQ(codigos(t), (Codigos{1, 2, 3}));
    });
}

// A CEST matches when one of its stored NCM codes is a prefix of the NCM asked for. Both codes of
// 91.000.01 are prefixes of "1234.56.78", yet the CEST has to appear once.
TEST_P(ConsultasFiscaisTest, CestByNcmPrefixOncePerCest)
{
    executar("DELETE FROM IT_CEST WHERE CADASTRO STARTING WITH '91.'");
    executar("DELETE FROM CEST WHERE CADASTRO STARTING WITH '91.'");
    const struct {
        const char* cest;
        std::vector<const char*> ncms;
    } linhas[] = {
        {"91.000.01", {"1234.56", "1234"}}, // heading and sub-heading: listed once
        {"91.000.02", {"12"}},              // chapter
        {"91.000.03", {"1234.56.78"}},      // the full code
        {"91.000.04", {"9876.54"}},         // another heading
        {"91.000.05", {}},                  // no NCM at all
        {"91.000.06", {"1234."}},           // heading with its dot
        {"91.000.07", {"1234.5"}},          // six characters
    };
    for (const auto& l : linhas) {
        executar("INSERT INTO CEST (CADASTRO, DESCRICAO, INATIVO) VALUES (:C, :D, '1')",
                 {{"C", l.cest}, {"D", QStringLiteral("CEST ") + l.cest}});
        // Restarts for each CEST, so its items are numbered from 1.
        int seq = 0;
        for (const char* ncm : l.ncms)
            executar("INSERT INTO IT_CEST (CADASTRO, SEQ, CLASSIFICACAO_FISCAL) VALUES (:C, :S, :N)",
                     {{"C", l.cest}, {"S", ++seq}, {"N", ncm}});
    }
    // For "1234.99.00" the prefixes "1234", "12" and "1234." match while "1234.56" and "1234.5" do
    // not. "55" starts with none of the stored codes. Blanks count as no filter, so even
    // 91.000.05, which has no NCM, is listed.
    const struct {
        const char* ncm;
        Chaves esperado;
    } casos[] = {
        {"1234.56.78", {"91.000.01", "91.000.02", "91.000.03", "91.000.06", "91.000.07"}},
        {"1234.99.00", {"91.000.01", "91.000.02", "91.000.06"}},
        {"9876.54.00", {"91.000.04"}},
        {"55", {}},
        {"   ", {"91.000.01", "91.000.02", "91.000.03", "91.000.04", "91.000.05", "91.000.06", "91.000.07"}},
    };
    for (const auto& c : casos) {
        PedidoPesquisa pedido;
        pedido.filtro = FiltroCestPorNcm(QString::fromUtf8(c.ncm));
        Chaves vistos;
        pesquisar<Tfrmcons_cest>(pedido, [&](auto& t) {
            // The new order takes effect at the listing that follows. That listing starts at "91."
            // but may run on past it, so the loop keeps only keys with the prefix.
            t.janela().definirOrdem(-1); // code order
            t.janela().listar("91.");
            for (const QString& k : chaves(t.janela()))
                if (k.startsWith("91."))
                    vistos.push_back(k);
        });
        EXPECT_EQ(vistos, c.esperado) << c.ncm;
    }
}

TEST_P(ConsultasFiscaisTest, BenefitTypedDigitSearchesTheDescriptionsInForce)
{
    executar("DELETE FROM BENEFICIO_FISCAL WHERE CADASTRO STARTING WITH 'ZZ'");
    // A space sorts before "0", so "5 ANOS" comes ahead of "50%" although its code is the higher
    // one; code order would give the reverse.
    const std::pair<const char*, const char*> linhas[] = {
        {"ZZ0000001", "50% DE REDUCAO"}, {"ZZ0000002", "ISENCAO"}, {"ZZ0000003", "5 ANOS DE DIFERIMENTO"}};
    for (const auto& [codigo, descricao] : linhas)
        executar("INSERT INTO BENEFICIO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES (:C, :D, '1')",
                 {{"C", codigo}, {"D", descricao}});
    testsupport::ScriptedDialogs dialogos;
    // Typing in the lookup opens a search dialog, so its handler has to be in place before the
    // screen is shown. The cast to a reference throws if another kind of dialog appears.
    dialogos.onDialog([](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        // A digit could be taken for the start of a code; the search must stay on descriptions,
        // the order in force.
        EXPECT_EQ(ModoPesquisa, "n");
        EXPECT_EQ(RotuloPesquisa, "Descrição do Benefício Fiscal");
        p.show();
        QTest::keyClick(p.edtprocura, Qt::Key_Return);
        return p.result();
    });
    const RespostaPesquisa r = pesquisar<Tfrmcons_beneficio_fiscal>({}, [](auto& t) {
        t.pesquisaDigitada(QLatin1Char('5'));
        EXPECT_TRUE(t.caixasOrdem[0]->isChecked()); // still the description order
        // At least two, not exactly two: the listing starts at "5" and goes on, so ISENCAO or rows
        // already in the table may follow.
        ASSERT_GE(t.janela().rowCount(), 2);
        EXPECT_EQ(t.janela().chaveTexto(0), "ZZ0000003"); // "5 ANOS" before "50%"
        EXPECT_EQ(t.janela().chaveTexto(1), "ZZ0000001");
        t.btnSair->click();
    });
    EXPECT_EQ(r.texto, QString()); // the typed text is not an answer
}

// TEST_P bodies run only when their fixture is instantiated, so this line is what puts the tests
// above into the run.
KELMARIS_ON_BOTH_ENGINES(ConsultasFiscaisTest);

} // namespace
