// The entry screen's closing, reopening, payment-order print and due-date
// recalculation: the screen's side (the save first, the user's answers, the
// focus of a stop, what follows the commit) of fechamento_nota_compra.h.
#include "purchase_invoice/umov_nota_fiscal_compra.h"

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "treasury/baixa_pagar.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "purchase_invoice/arquivo_xml_compra.h"
#include "purchase_invoice/campos_entrada.h"
#include "purchase_invoice/detalhes_entrada.h"
#include "purchase_invoice/editor_itens_entrada.h"
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "services/globais.h"
#include "services/lancamento_estoque.h"
#include "services/mensagens.h"
#include "services/operacao_mercadoria.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/sistema.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Closes and reopens a purchase entry from its screen, opens the payment order form and spreads
// changed values over the due dates. Closing saves the form, then reads, checks and writes the
// entry inside a transaction of its own; the side effects come only after that commit. Reopening
// works the same way but drops the pending header edits instead of saving them. Both hand the
// closing rules a set of callbacks, so the rules can ask the user without knowing the screen. The
// due-date recalculation works in the screen's long-lived transaction trquery1 instead, and ends
// it with the retaining calls.
fechamento_compra::Interacao Tfrmmov_nota_fiscal_compra::interacaoFechamento()
{
    fechamento_compra::Interacao ui;
    ui.avisar = [](const QString& m) { MensagemAtencao(m); };
    ui.confirmar = [](const QString& m) { return Confirmar(m); };
    // A solicitarSenha function set on the screen takes the place of the password dialog, and
    // redigitarNumero does the same for the retyped number. The lambdas capture this, so the
    // returned object must not outlive the screen.
    ui.senha = [this] { return solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao(); };
    ui.redigitarNumero = [this]() -> std::optional<QString> {
        if (redigitarNumero)
            return redigitarNumero();
        // The number is typed again without being seen.
        return RedigitarNumeroNotaFiscal(edtnota, windowTitle());
    };
    return ui;
}

// Brings the user to where a check stopped. The three named tabs are matched first and ignore
// campo; for another tab, campo decides, and an empty campo leaves the page and focus as they are.
void Tfrmmov_nota_fiscal_compra::irParaParada(const QString& aba, const QString& campo)
{
    using namespace fechamento_compra;
    if (aba == AbaItens) {
        pgcnota_fiscal->setCurrentWidget(tsitens);
        focar(editorItens->edtmateria_prima_item);
        return;
    }
    if (aba == AbaVencimentos) {
        pgcnota_fiscal->setCurrentWidget(dbvencimentos->parentWidget());
        dbvencimentos->setFocus();
        return;
    }
    if (aba == AbaCentroCusto) {
        pgcnota_fiscal->setCurrentWidget(tscentro_custo);
        dbcentro_custo->setFocus();
        return;
    }
    if (campo.isEmpty())
        return;
    pgcnota_fiscal->setCurrentIndex(0);
    // Edits are named "edt" plus the column in lower case, so a campo of CIDADE_FIM_CTE finds
    // edtcidade_fim_cte. Renaming such a widget sends the search to focarColuna instead.
    if (auto* w = findChild<QWidget*>(QStringLiteral("edt") + campo.toLower()))
        focar(w);
    else
        focarColuna(campo);
}

void Tfrmmov_nota_fiscal_compra::btnfecharClick()
{
    if (!Editavel)
        return;
    // Stored first, as by its button; a refused save ends the closing.
    bool gravou = false;
    QVariant codigo;
    // The signal is how this method learns that the save went through and under which number. The
    // slot writes to locals by reference, so the connection serves this one save and is cut right
    // after it.
    const auto ligacao = connect(this, &TfrmCadastroBase::registroGravado, this, [&](const QVariant& g) {
        gravou = true;
        codigo = g;
    });
    gravar(ui::Trigger::Program);
    disconnect(ligacao);
    if (!gravou)
        return;
    const int numero = codigo.toInt();

    // Closing gets a transaction apart from trquery1, so rolling it back does not undo what the
    // save has just stored through the screen.
    db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
    auto c = fechamento_compra::LerContexto(tr, EmpresaAtual, numero, fechamento_compra::Parametros::daEmpresaAtual());
    if (!c) {
        tr.rollback();
        MensagemAtencao(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    // Conferir works on the context, not on the screen's members. The freight release goes in here
    // and is copied back right after the check, before the stop is looked at, so a release given
    // during a check that stops is still remembered.
    c->liberadoFrete = LiberadoFreteSupervisor;
    c->hoje = Hoje;
    const fechamento_compra::Interacao ui = interacaoFechamento();
    const auto parada = fechamento_compra::Conferir(*c, ui);
    // The freight release is its own: it frees no other rule of the entry.
    LiberadoFreteSupervisor = c->liberadoFrete;
    // A stop comes before Gravar has written anything. A stop at the "status" step also drops the
    // header edits before the focus is moved.
    if (parada) {
        tr.rollback();
        if (parada->passo == QLatin1String("status"))
            desfazerAlteracoes();
        irParaParada(parada->aba, parada->campo);
        return;
    }

    fechamento_compra::Escrita escrita;
    // Common ending of the known refusals. The rollback comes before the message, so the
    // transaction is not kept open while the user reads it; the isActive test covers a failure
    // that has already ended it. The reload then shows the entry as stored.
    const auto recusar = [&](const QString& mensagem) {
        if (tr.isActive())
            tr.rollback();
        MensagemAtencao(mensagem);
        carregar(numero);
    };
    // Gravar and the commit share the try, so a failure of the commit is treated like a failure of
    // the writing. Known errors become a message and a reload; anything else is rolled back and
    // passed on to the caller.
    try {
        escrita = fechamento_compra::Gravar(tr, *c, ui, AgoraEstacao().time(), passoFechamento);
        tr.commit();
    } catch (const fechamento_compra::ErroFechamento& e) {
        recusar(e.mensagem());
        return;
    } catch (const itens_entrada::ErroItemEntrada& e) {
        recusar(e.mensagem());
        return;
    } catch (const ErroOperacaoMercadoria& e) {
        recusar(e.mensagem);
        return;
    } catch (const ErroRegistroEmUso& e) {
        recusar(e.mensagem());
        return;
    } catch (const ErroLancamentoEstoque& e) {
        recusar(e.mensagem());
        return;
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    // After the commit: the history rows, what moved no stock, the companion,
    // the payment order.
    for (const RegistroLogPagar& l : escrita.logs)
        GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, l.status, l.observacao);
    if (!escrita.avisoEstoque.isEmpty())
        MensagemAtencao(escrita.avisoEstoque);
    copiarArquivoXml(numero);
    // The note type comes from the context read before the writing; ConfirmarOperacaoAutomatica
    // applies its own conditions on top of it.
    if (c->nota.tipoNota == nota_compra::Compra)
        ConfirmarOperacaoAutomatica(c->nota.modelo, c->nota.chaveAcesso, numero);
    if (c->par.ordemPagamento && Confirmar(QStringLiteral("Deseja Imprimir a Ordem de Pagamento?")))
        btnimprimirClick();
    // A retaining commit makes the screen's own work permanent but leaves its transaction usable
    // for the next entry.
    if (trquery1->isActive())
        trquery1->commitRetaining();
    limpar();
}

// Called after the closing has been committed. A missing row ends it silently, and a message from
// the copy is only shown: it cannot undo the closing.
void Tfrmmov_nota_fiscal_compra::copiarArquivoXml(int numero)
{
    // The supplier's file as the entry keeps it, into the company's folder.
    db::Query q(*trquery1, QStringLiteral("SELECT IDENTIFICACAO_XML, ARQUIVO_XML FROM ENTRADA WHERE EMPRESA = :E AND "
                                          "NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return;
    const QString chave = q.field(0).asString();
    // A null column becomes an empty array; otherwise the text is handed over as UTF-8 bytes.
    const QByteArray arquivoXml = q.field(1).isNull() ? QByteArray() : q.field(1).asString().toUtf8();
    q.close();
    const CopiaXmlCompra c =
        CopiarArquivoXmlCompra(PastaServidor, EmpresaAtual, chave, arquivoXml, ArquivoXmlImportado,
                               ParsisEmpresaAtual().ativo(parsis::Coluna::APAGA_XML_IMPORT_NOTA_COMPRA));
    if (!c.mensagem.isEmpty())
        MensagemAtencao(c.mensagem);
}

void Tfrmmov_nota_fiscal_compra::ConfirmarOperacaoAutomatica(const QString& modelo, const QString& chaveAcesso,
                                                             int numero)
{
    // All three conditions must hold: the company setting is on, the model is 55 once trimmed, and
    // there is an access key. A model of " 55 " passes, while a key made of blanks counts as none.
    if (!ParsisEmpresaAtual().NOTA_COMPRA_MANIF_CONF_OP_AUTO() || modelo.trimmed() != QLatin1String("55")
        || chaveAcesso.trimmed().isEmpty())
        return;
    ExecutarNFe(QStringLiteral("Confirmação_Operação"), QStringLiteral("0"), QString::number(numero));
}

void Tfrmmov_nota_fiscal_compra::btnreabrirClick()
{
    if (!Editavel)
        return;
    // Read before the edits are undone, because undoing may change which values the header shows.
    const int numero = inteiro("NUMERO");
    // Pending edits of the header are dropped.
    desfazerAlteracoes();
    // Tested after the undo, so an entry that was typed but never stored ends here with the
    // message and a cleared screen.
    if (!registroExistente()) {
        MensagemAtencao(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
    fechamento_compra::Reabertura r;
    try {
        r = fechamento_compra::Reabrir(tr, EmpresaAtual, numero, fechamento_compra::Parametros::daEmpresaAtual(),
                                       interacaoFechamento());
        // An empty new status means that nothing was reopened. The transaction is rolled back
        // without a message, and the screen is not reloaded.
        if (r.novoStatus.isEmpty()) {
            tr.rollback();
            return;
        }
        tr.commit();
    } catch (const fechamento_compra::ErroFechamento& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        carregar(numero);
        return;
    } catch (const ErroPagar& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return;
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    // The history is written only after the commit, so a reopening that was rolled back leaves no
    // rows there.
    for (const RegistroLogPagar& l : r.logs)
        GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, l.status, l.observacao);
    if (trquery1->isActive())
        trquery1->commitRetaining();
    carregar(numero);
}

void Tfrmmov_nota_fiscal_compra::btnimprimirClick()
{
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Ordem de Pagamento?")))
        return;
    // The order's screen passes its own access check: what this screen
    // writes to the system history afterwards is under its own code again.
    RestaurarTelaAtiva restaurar{windowTitle()};
    // The guard above is a named local, so it lasts until this call has returned; as an unnamed
    // temporary it would end before the form opened.
    AbrirFormulario(QStringLiteral("Tfrmmov_emissao_ordem_pagamento"), this, true);
}

void Tfrmmov_nota_fiscal_compra::btnRecalcularClick()
{
    // The order of the tests matters: the grid's pending row is posted last, once the header has
    // been accepted, and before the query below reads the rows from the table.
    if (!Editavel || !registroExistente() || !recarregarCabecalho(true) || !dbvencimentos->gravarPendente())
        return;
    const int numero = inteiro("NUMERO");
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
    // Ordering by SEQ puts the first instalment at index 0, which the loop below relies on. The
    // casts reduce both timestamps to dates.
    db::Query q(tr, QStringLiteral("SELECT SEQ, CAST(EMISSAO AS DATE) EMISSAO, CAST(VENCIMENTO AS DATE) VENCIMENTO, "
                                   "VALOR FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    struct Linha {
        int seq;
        QDate emissao, vencimento;
        double valor;
    };
    // linhas and valores are filled together, so one index means the same instalment in both, and
    // in novos too.
    QVector<Linha> linhas;
    QVector<double> valores;
    for (q.first(); !q.eof(); q.next()) {
        linhas << Linha{q.field("SEQ").asInt(), q.field("EMISSAO").asDate(),
                        q.field("VENCIMENTO").asDate(),
                        q.field("VALOR").asDouble()};
        valores << linhas.last().valor;
    }
    q.close();
    // The local numero hides the method of the same name, hence this->numero to read the header's
    // total.
    const QVector<double> novos = fechamento_compra::RecalcularVencimentos(this->numero("TOTAL"), valores);
    db::Query u(tr, QStringLiteral("UPDATE IT_ENTRADA_VENCIMENTO SET VALOR = :V WHERE EMPRESA = :E AND NUMERO = :N AND "
                                   "SEQ = :S"));
    // Starts at 1 because the first instalment is the base of the calculation and keeps its value.
    // With no instalment or just one, nothing is updated.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        if (novos[i] == linhas[i].valor)
            continue;
        // The store's checks of a due date hold for the new value too.
        const QString falta = detalhes_entrada::ConferirVencimento(linhas[i].emissao, linhas[i].vencimento, novos[i]);
        if (!falta.isEmpty()) {
            // One refused value undoes the updates already made in this loop, so the instalments
            // change together or not at all. The reload then puts the stored values back in the
            // grid.
            tr.rollbackRetaining();
            MensagemAtencao(falta);
            reabrirDetalhes();
            return;
        }
        u.setDouble(QStringLiteral("V"), novos[i]);
        u.setInt(QStringLiteral("E"), EmpresaAtual);
        u.setInt(QStringLiteral("N"), numero);
        u.setInt(QStringLiteral("S"), linhas[i].seq);
        u.execute();
    }
    tr.commitRetaining();
    reabrirDetalhes();
}

void Tfrmmov_nota_fiscal_compra::montarBotoesFechamento()
{
    // Each call receives the button made by the one before, beginning with btnExcluir, so these
    // three lines cannot change places.
    btnfechar = adicionarBotao(QStringLiteral("&Fechar"), QStringLiteral("btnfechar"), btnExcluir);
    btnreabrir = adicionarBotao(QStringLiteral("&Reabrir"), QStringLiteral("btnreabrir"), btnfechar);
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnreabrir);
    // Closing stores and closes the entry: the field being typed in is left
    // first, by the click, the mnemonic and the legislation step alike.
    declareAction(QStringLiteral("fechar"), {[this](ui::Trigger) { btnfecharClick(); }, btnfechar, 0, false, true});
    // Reopening and printing are plain click connections, without the step that declareAction
    // arranges for closing.
    connect(btnreabrir, &QPushButton::clicked, this, [this] { btnreabrirClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    btnimprimir->setEnabled(ParsisEmpresaAtual().UTILIZA_ORDEM_PAGAMENTO());

    // Under the due dates: the button and its note.
    auto* pagina = dbvencimentos->parentWidget();
    auto* linha = new QHBoxLayout;
    btnRecalcular = new QPushButton(QStringLiteral("Re&calcular"), pagina);
    btnRecalcular->setObjectName(QStringLiteral("btnRecalcular"));
    auto* nota = new QLabel(QStringLiteral("Os valores serão recalculados com base no valor da primeira parcela"), pagina);
    nota->setStyleSheet(QStringLiteral("color: red"));
    linha->addWidget(btnRecalcular);
    linha->addWidget(nota);
    linha->addStretch(1);
    // The row is added only when the page has a vertical box layout. The button and the label
    // belong to the page through their parent either way.
    if (auto* v = qobject_cast<QVBoxLayout*>(pagina->layout()))
        v->addLayout(linha);
    connect(btnRecalcular, &QPushButton::clicked, this, [this] { btnRecalcularClick(); });
}
