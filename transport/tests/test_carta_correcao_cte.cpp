// The correction letters of a CT-e: the CT-e chosen within its series (only
// an authorised one), letters numbered per CT-e, their items checked against
// the catalogue, what each status allows, a letter the companion changed
// since it was read, the delete with its items, the lookup of the letters
// and the hand-over to the CT-e companion.
#include "transport/cadastros_transporte.h"
#include "transport/regras_mdfe.h"
#include "transport/ucons_carta_correcao_cte.h"
#include "transport/umov_carta_correcao_cte.h"

#include "frames/grade_detalhe.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/grade_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using telasteste::entrar;
using telasteste::mostrar;
using telasteste::tecla;
using testsupport::ScriptedDialogs;

namespace {

const QDateTime AgoraCarta(QDate(2026, 12, 14), QTime(11, 20, 5));

} // namespace

class CartaCorrecao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        DefinirRelogioEstacao([] { return AgoraCarta; });
        RegistrarTelasTransport();
        concederAcesso({"frmmov_carta_correcao_cte", "frmcad_campos_carta_correcao_cte"});
        PastaProgramasCompanheiros = semCompanheiro.path();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ESTADO, SERIE_CONHECIMENTO_TRANSPORTE, "
                 "ENDERECO_SALVAR_XML_NFE) VALUES (:E, 'TRANSPORTES TESTE', 'SC', 1, 'C:\\XML')",
                 e);
        executar("DELETE FROM CAMPOS_CARTA_CORRECAO_CTE WHERE NUMERO IN (901, 902)");
        executar("INSERT INTO CAMPOS_CARTA_CORRECAO_CTE (NUMERO, DESCRICAO, GRUPO_CAMPO, NOME_CAMPO, TIPO_CAMPO) "
                 "VALUES (901, 'RAZAO SOCIAL DO DESTINATARIO', 'DEST', 'XNOME', 'Varchar')");
        executar("INSERT INTO CAMPOS_CARTA_CORRECAO_CTE (NUMERO, DESCRICAO, GRUPO_CAMPO, NOME_CAMPO, TIPO_CAMPO) "
                 "VALUES (902, 'OBSERVACAO', 'COMPL', 'XOBS', 'Varchar')");
        // CT-e 7 of series 1 is authorised; the same number in series 2 is
        // still pending; CT-e 9 is cancelled.
        conhecimento(1, 7, "CTE Autorizada", "DESTINO LTDA");
        conhecimento(2, 7, "CTE Pendente", "OUTRO DESTINO");
        conhecimento(1, 9, "CTE Cancelada", "CANCELADO SA");
    }
    void TearDown() override
    {
        executar("DELETE FROM IT_CARTA_CORRECAO_CTE WHERE CAMPO_CORRECAO IN (901, 902)");
        executar("DELETE FROM CAMPOS_CARTA_CORRECAO_CTE WHERE NUMERO IN (901, 902)");
        PastaProgramasCompanheiros.clear();
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    void conhecimento(int serie, int numero, const char* status, const char* nome)
    {
        executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, DESTINATARIO, "
                 "NOME_DESTINATARIO, TOTAL, ENDERECO_DESTINATARIO, NUMERO_ENDERECO_DESTINATARIO, BAIRRO_DESTINATARIO, "
                 "CEP_DESTINATARIO, NOME_CIDADE_DESTINATARIO, ESTADO_DESTINATARIO) VALUES (:E, :S, :N, :ST, "
                 "'2026-12-10', 44, :NOME, 1234.5, 'RUA DAS PALMEIRAS', '120', 'CENTRO', '89.201-000', 'JOINVILLE', "
                 "'SC')",
                 {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"ST", QString::fromLatin1(status)},
                  {"NOME", QString::fromLatin1(nome)}});
    }
    void carta(int numero, int seq, const QString& status, const char* identificacao = "")
    {
        executar("INSERT INTO CARTA_CORRECAO_CTE (EMPRESA, SERIE, NUMERO, SEQ, EMISSAO, STATUS, IDENTIFICACAO_XML) "
                 "VALUES (:E, 1, :N, :Q, '2026-12-11 09:00:00', :S, :X)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"Q", seq}, {"S", status},
                  {"X", QString::fromLatin1(identificacao)}});
        executar("INSERT INTO IT_CARTA_CORRECAO_CTE (EMPRESA, SERIE, NUMERO, SEQ, ITEM, CAMPO_CORRECAO, "
                 "VALOR_CORRECAO) VALUES (:E, 1, :N, :Q, 1, 901, 'NOVO NOME')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"Q", seq}});
    }
    QString daCarta(const char* coluna, int numero, int seq)
    {
        return ler(QStringLiteral("SELECT %1 FROM CARTA_CORRECAO_CTE WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N "
                                  "AND SEQ = :Q")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}, {"Q", seq}});
    }
    QStringList itens(int numero, int seq)
    {
        QStringList r;
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT ITEM, CAMPO_CORRECAO, VALOR_CORRECAO FROM IT_CARTA_CORRECAO_CTE WHERE EMPRESA = :E "
                        "AND SERIE = 1 AND NUMERO = :N AND SEQ = :Q ORDER BY ITEM");
        q.setInt("E", EmpresaAtual);
        q.setInt("N", numero);
        q.setInt("Q", seq);
        q.open();
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1|%2|%3").arg(q.field(0).asString(), q.field(1).asString(),
                                                q.field(2).asString().trimmed());
        return r;
    }
    // Letter 1 of CT-e 7 opened by its numbers typed, as stored in that status.
    void abrirCarta(Tfrmmov_carta_correcao_cte& tela, const QString& status)
    {
        mostrar(tela);
        escolherConhecimento(tela, "7");
        entrar(tela.edtseq, "1");
        QApplication::processEvents();
        ASSERT_EQ(tela.edtstatus->text(), status);
    }
    // The CT-e number typed and left, then the sequence field entered.
    void escolherConhecimento(Tfrmmov_carta_correcao_cte& tela, const QString& numero)
    {
        entrar(tela.edtnumero->codeEdit(), numero);
        QApplication::processEvents();
    }
    // An item typed into the empty row of the grid and stored.
    void digitarItem(Tfrmmov_carta_correcao_cte& tela, const QString& codigo, const QString& valor)
    {
        GradeDetalhe* g = tela.dbcarta_correcao_cte;
        g->novaLinha();
        g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
        for (const QChar c : codigo)
            QTest::keyClicks(tela.focusWidget(), QString(c));
        tecla(tela.focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        for (const QChar c : valor)
            QTest::keyClicks(tela.focusWidget(), QString(c));
        tecla(tela.focusWidget(), Qt::Key_Tab);
        g->gravarPendente();
        QApplication::processEvents();
    }

    QTemporaryDir semCompanheiro;
};

TEST_P(CartaCorrecao, ConhecimentoEscolhidoNaSerieSomenteAutorizado)
{
    ScriptedDialogs d;
    Tfrmmov_carta_correcao_cte tela;
    mostrar(tela);
    EXPECT_EQ(tela.edtserie->text(), "1");
    EXPECT_EQ(tela.focusWidget(), tela.edtnumero->codeEdit());

    // A cancelled CT-e: the three-line message naming its status, the number emptied.
    d.answerOk();
    escolherConhecimento(tela, "9");
    const QStringList linhas = d.lastText().split('\r');
    ASSERT_EQ(linhas.size(), 3) << d.lastText().toStdString();
    EXPECT_EQ(linhas[1], "O Conhecimento de Transporte 9 se encontra CTE Cancelada. ");
    EXPECT_TRUE(tela.edtnumero->codeEdit()->text().trimmed().isEmpty());
    EXPECT_TRUE(tela.edtnome_destinatario->text().isEmpty());

    // Number 7 in series 2 is another CT-e, still pending: refused the same way.
    tela.edtserie->setFocus();
    telasteste::digitar(tela.edtserie, "2");
    tecla(tela.edtserie, Qt::Key_Return);
    QApplication::processEvents();
    d.answerOk();
    escolherConhecimento(tela, "7");
    EXPECT_TRUE(d.lastText().contains("se encontra CTE Pendente")) << d.lastText().toStdString();
    EXPECT_TRUE(tela.edtnumero->codeEdit()->text().trimmed().isEmpty());

    // Back in series 1 the authorised CT-e 7 shows its data.
    tela.edtserie->setFocus();
    telasteste::digitar(tela.edtserie, "1");
    tecla(tela.edtserie, Qt::Key_Return);
    QApplication::processEvents();
    d.clear();
    escolherConhecimento(tela, "7");
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(tela.edtnome_destinatario->text(), "DESTINO LTDA");
    EXPECT_EQ(tela.edtdestinatario->text(), "44");
    EXPECT_EQ(tela.edttotal->text(), "1.234,50");
    EXPECT_EQ(tela.edtdata_emissao->text(), "10/12/2026");
    EXPECT_EQ(tela.edtendereco_destinatario->text(), "RUA DAS PALMEIRAS 120 CENTRO 89.201-000 JOINVILLE SC");
    // The first letter of a CT-e is number 1.
    EXPECT_EQ(tela.edtseq->text().trimmed(), "1");
}

TEST_P(CartaCorrecao, CartaComItensGravadaEEnviada)
{
    carta(7, 1, cce::Autorizada);
    ScriptedDialogs d;
    Tfrmmov_carta_correcao_cte tela;
    mostrar(tela);
    escolherConhecimento(tela, "7");
    // A second letter of the CT-e proposes sequence 2.
    EXPECT_EQ(tela.edtseq->text().trimmed(), "2");
    EXPECT_EQ(tela.edtstatus->text(), cce::Pendente);

    // Entering the items stores the letter first, dated the moment it is stored.
    FocarNaPagina(tela.dbcarta_correcao_cte);
    QApplication::processEvents();
    ASSERT_EQ(daCarta("STATUS", 7, 2), cce::Pendente);
    EXPECT_EQ(daCarta("EMISSAO", 7, 2), "14/12/2026 11:20:05");

    // A code out of the catalogue goes without a word; a field without its
    // value is taken off again, told; a value is kept in upper case.
    d.clear();
    digitarItem(tela, "77", "x");
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_TRUE(itens(7, 2).isEmpty());
    tela.dbcarta_correcao_cte->cancelar();
    d.answerOk();
    digitarItem(tela, "902", "");
    EXPECT_EQ(d.lastText(), cce::ValorNaoInformado);
    tela.dbcarta_correcao_cte->cancelar();
    d.clear();
    digitarItem(tela, "901", "novo nome ltda");
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(itens(7, 2), QStringList{"1|901|NOVO NOME LTDA"});
    const QModelIndex descricao = tela.dbcarta_correcao_cte->modelo->index(0, 1);
    EXPECT_EQ(descricao.data().toString(), "RAZAO SOCIAL DO DESTINATARIO");

    // "Gravar" dates the letter anew and goes on to the sending: asked, and
    // the missing companion told; the letter stays stored and a new letter starts.
    DefinirRelogioEstacao([] { return AgoraCarta.addSecs(90); });
    tela.dbcarta_correcao_cte->cancelar();
    d.clear();
    d.answer(ui::Button::Yes);
    d.answerOk();
    tela.runAction("gravar", ui::Trigger::Key);
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[0].text, "Desejas Gerar e Enviar a Carta de Correção do Conhecimento de Transporte ?");
    EXPECT_EQ(d.shown()[1].text, QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo CTe.exe\n"
                                 "O programa não faz parte do sistema: instale-o na pasta \"")
                  + QDir::toNativeSeparators(semCompanheiro.path() + QStringLiteral("/"))
                  + QStringLiteral("\" com o nome \"CTe\"."));
    EXPECT_EQ(daCarta("STATUS", 7, 2), cce::Pendente);
    EXPECT_EQ(daCarta("EMISSAO", 7, 2), "14/12/2026 11:21:35");
    EXPECT_TRUE(tela.edtnumero->codeEdit()->text().trimmed().isEmpty());
    EXPECT_EQ(tela.edtserie->text(), "1");
    // Stored when the items were entered, changed by "Gravar".
    EXPECT_EQ(ler("SELECT LIST(STATUS, ',') FROM (SELECT STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E AND OBSERVACAO = :O "
                  "ORDER BY NUMERO)",
                  {{"E", EmpresaAtual}, {"O", "Série.: 1; Número CT.: 7 Carta Correção.: 2"}}),
              "Inclusão,Alteração");
}

TEST_P(CartaCorrecao, GravarSemItensRecusaOEnvio)
{
    ScriptedDialogs d;
    Tfrmmov_carta_correcao_cte tela;
    mostrar(tela);
    escolherConhecimento(tela, "7");
    d.answerOk();
    tela.runAction("gravar", ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), "Campo de Correção da CC-e não informado. Verifique...");
    EXPECT_EQ(daCarta("STATUS", 7, 1), cce::Pendente);
}

// What each status lets the screen do with a stored letter.
TEST_P(CartaCorrecao, StatusDaCartaDecideGravarExcluirEnviar)
{
    const struct {
        int seq;
        QString status;
        const char* gravacao; // the refusal of a save (empty: saved)
    } casos[] = {{1, cce::Autorizada, "Carta de Correção CCE Autorizada. Impossível alterar a referida Carta de Correção."},
                 {2, cce::AutorizadoAnterior,
                  "Carta de Correção CCE Autorizado. Impossível alterar a referida Carta de Correção."},
                 {3, QStringLiteral("Rejeitada"), ""},
                 {4, cce::Pendente, ""}};
    for (const auto& c : casos)
        carta(7, c.seq, c.status, c.seq == 3 ? "EVT3" : "");
    ScriptedDialogs d;
    Tfrmmov_carta_correcao_cte tela;
    mostrar(tela);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status.toStdString());
        const auto abrir = [&] {
            escolherConhecimento(tela, "7");
            entrar(tela.edtseq, QString::number(c.seq));
            QApplication::processEvents();
            ASSERT_EQ(tela.edtstatus->text(), c.status);
        };
        abrir();
        d.clear();
        const bool recusa = QString::fromUtf8(c.gravacao).size() > 0;
        // Saving; a letter already sent is not sent again.
        if (recusa) {
            d.answerOk();
        } else if (c.status == cce::Pendente) {
            d.answer(ui::Button::No);
        } else {
            d.answerOk();
        }
        tela.runAction("gravar", ui::Trigger::Key);
        if (recusa)
            EXPECT_EQ(d.lastText(), QString::fromUtf8(c.gravacao));
        else if (c.status == cce::Pendente)
            EXPECT_EQ(d.lastText(), "Desejas Gerar e Enviar a Carta de Correção do Conhecimento de Transporte ?");
        else
            EXPECT_EQ(d.lastText(),
                      "XML da Carta de Correção já foi gerado verifique o arquivo \r\rC:\\XML\\Logs\\EVT3-cte.xml \r");
        EXPECT_EQ(daCarta("STATUS", 7, c.seq), c.status);

        // Deleting: only a pending letter goes, with its items.
        abrir();
        d.clear();
        if (c.status == cce::Pendente)
            d.answer(ui::Button::Yes);
        else
            d.answerOk();
        tela.runAction("excluir", ui::Trigger::Key);
        if (c.status == cce::Pendente) {
            EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do registro?");
            EXPECT_EQ(daCarta("STATUS", 7, c.seq), "<nenhum>");
            EXPECT_TRUE(itens(7, c.seq).isEmpty());
        } else {
            EXPECT_EQ(d.lastText(), "Carta de Correção " + c.status
                                        + ". Impossível excluir a referida Carta de Correção.");
            EXPECT_EQ(itens(7, c.seq).size(), 1);
        }
        tela.runAction("limpar", ui::Trigger::Key);
    }
    // Printing asks nothing of the status: the companion is started (missing here).
    escolherConhecimento(tela, "7");
    entrar(tela.edtseq, "1");
    d.clear();
    d.answerOk();
    tela.btnimprimir->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo CTe.exe\n"
                                 "O programa não faz parte do sistema: instale-o na pasta \"")
                  + QDir::toNativeSeparators(semCompanheiro.path() + QStringLiteral("/"))
                  + QStringLiteral("\" com o nome \"CTe\"."));
}

// The companion authorises the letter between the screen's reading and its
// save: the save writes nothing over it and shows what is stored.
TEST_P(CartaCorrecao, CartaAlteradaPeloCompanheiroNaoSobrescrita)
{
    carta(7, 1, cce::Pendente);
    ScriptedDialogs d;
    Tfrmmov_carta_correcao_cte tela;
    ASSERT_NO_FATAL_FAILURE(abrirCarta(tela, cce::Pendente));
    executar("UPDATE CARTA_CORRECAO_CTE SET STATUS = 'CCE Autorizada', IDENTIFICACAO_XML = 'EVT1', "
             "PROTOCOLO_ENVIO_CCE = '142260000000001', LOTE_CCE = 3 WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    d.answerOk();
    tela.runAction("gravar", ui::Trigger::Key);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(tela.edtstatus->text(), cce::Autorizada);
    EXPECT_EQ(daCarta("STATUS", 7, 1), cce::Autorizada);
    EXPECT_EQ(daCarta("PROTOCOLO_ENVIO_CCE", 7, 1), "142260000000001");
    EXPECT_EQ(daCarta("LOTE_CCE", 7, 1), "3");
    EXPECT_EQ(daCarta("EMISSAO", 7, 1), "11/12/2026 09:00:00");
}

// A letter the companion sent while its entries are being typed here: the
// entry changed or deleted after that is refused with the letter's status
// message and stays as stored; the letter is shown again as stored.
TEST_P(CartaCorrecao, ItemDeCartaEnviadaNoMeioDaDigitacaoERecusado)
{
    for (const bool excluir : {false, true}) {
        SCOPED_TRACE(excluir ? "delete" : "typed");
        executar("DELETE FROM IT_CARTA_CORRECAO_CTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM CARTA_CORRECAO_CTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        carta(7, 1, cce::Pendente);
        ScriptedDialogs d;
        Tfrmmov_carta_correcao_cte tela;
        ASSERT_NO_FATAL_FAILURE(abrirCarta(tela, cce::Pendente));
        GradeDetalhe* g = tela.dbcarta_correcao_cte;
        FocarNaPagina(g);
        QApplication::processEvents();
        executar("UPDATE CARTA_CORRECAO_CTE SET STATUS = 'CCE Autorizada' WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = 1",
                 {{"E", EmpresaAtual}});
        gradeteste::mudarPrimeiraLinha(g, d, excluir, "VALOR_CORRECAO", QStringLiteral("OUTRO"), tela.edtemissao);
        EXPECT_EQ(d.lastText(), QStringLiteral("Carta de Correção CCE Autorizada. Impossível alterar a referida Carta de "
                                               "Correção."));
        EXPECT_EQ(itens(7, 1), QStringList{"1|901|NOVO NOME"});
        EXPECT_EQ(tela.edtstatus->text(), cce::Autorizada);
        tela.close();
    }
}

// The letters' lookup: the letters of cancelled CT-e left out; a letter
// chosen in the sequence field is loaded, in the number field its CT-e
// starts a new letter.
// Another letter chosen by the lookup button while an item is typed into the
// shown one and not stored: the question every way off a letter asks;
// "Cancelar" keeps the letter and the typing, "Não" drops the item.
TEST_P(CartaCorrecao, ConsultaDeOutraCartaPerguntaPeloItemDigitado)
{
    carta(7, 1, cce::Pendente);
    carta(7, 2, cce::Pendente);
    ScriptedDialogs d;
    Tfrmmov_carta_correcao_cte tela;
    abrirCarta(tela, cce::Pendente);
    GradeDetalhe* g = tela.dbcarta_correcao_cte;
    g->novaLinha();
    g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
    QTest::keyClicks(tela.focusWidget(), QStringLiteral("902"));
    tecla(tela.focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QTest::keyClicks(tela.focusWidget(), QStringLiteral("ENTREGAR NA DOCA 2"));
    const auto consultarSegunda = [&tela] {
        telasteste::aoAbrirModal([](QWidget* janela) {
            auto* c = qobject_cast<Tfrmcons_carta_correcao_cte*>(janela);
            ASSERT_NE(c, nullptr);
            auto& j = c->janela();
            for (int i = 0; i < j.rowCount(); ++i)
                if (j.value(i, j.columnIndex("SEQ")).toInt() == 2)
                    j.setCurrentRow(i);
            c->escolher();
        });
        telasteste::clicar(tela.btnConsultaCadastro);
        QApplication::processEvents();
    };
    d.answer(ui::Button::Cancel);
    consultarSegunda();
    EXPECT_EQ(d.lastText(), telasteste::perguntaSairDoRegistro());
    EXPECT_EQ(tela.edtseq->text().trimmed(), "1");
    EXPECT_TRUE(g->hasInput());
    d.answer(ui::Button::No);
    consultarSegunda();
    EXPECT_EQ(tela.edtseq->text().trimmed(), "2");
    EXPECT_EQ(itens(7, 1), QStringList{"1|901|NOVO NOME"});
}

TEST_P(CartaCorrecao, ConsultaDasCartas)
{
    carta(7, 1, cce::Autorizada);
    carta(7, 2, cce::Pendente);
    carta(9, 1, cce::Pendente);
    {
        ScriptedDialogs d;
        Tfrmcons_carta_correcao_cte consulta;
        mostrar(consulta);
        auto& j = consulta.janela();
        ASSERT_EQ(j.rowCount(), 2) << j.ultimoSql().toStdString();
        for (int i = 0; i < j.rowCount(); ++i)
            EXPECT_EQ(j.value(i, j.columnIndex("NUMERO")).toInt(), 7);
        EXPECT_EQ(j.value(0, j.columnIndex("NOME_DESTINATARIO")).toString().trimmed(), "DESTINO LTDA");
        // A recipient that no letter has is told; one that has stays listed.
        consulta.selecionarOrdem(1);
        QString rotulo;
        d.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("Z"), &rotulo));
        d.answerOk();
        consulta.pesquisaDigitada(QLatin1Char('Z'));
        EXPECT_EQ(rotulo, "Destinatário");
        EXPECT_EQ(d.lastText(), "Nome do Destinatário não Encontrado. Verifique...");
        d.clear();
        d.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("ESTINO")));
        consulta.pesquisaDigitada(QLatin1Char('D'));
        EXPECT_TRUE(d.shown().empty());
        EXPECT_EQ(j.rowCount(), 2);
    }
    ScriptedDialogs d;
    Tfrmmov_carta_correcao_cte tela;
    mostrar(tela);
    // F4 in the sequence: the letter chosen is loaded.
    tela.edtseq->setFocus();
    QApplication::processEvents();
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* c = qobject_cast<Tfrmcons_carta_correcao_cte*>(janela);
        ASSERT_NE(c, nullptr);
        auto& j = c->janela();
        for (int i = 0; i < j.rowCount(); ++i)
            if (j.value(i, j.columnIndex("SEQ")).toInt() == 2)
                j.setCurrentRow(i);
        c->escolher();
    });
    tecla(tela.edtseq, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(tela.edtseq->text().trimmed(), "2");
    EXPECT_EQ(tela.edtnumero->codeEdit()->text().trimmed(), "7");
    EXPECT_EQ(tela.edtstatus->text(), cce::Pendente);
    EXPECT_EQ(tela.edtnome_destinatario->text(), "DESTINO LTDA");
    ASSERT_EQ(tela.dbcarta_correcao_cte->modelo->rowCount(), 1);
}

KELMARIS_ON_BOTH_ENGINES(CartaCorrecao);
