/*
 * Rewrites account and cost-centre codes in bulk: a list of ComandoAcerto says which columns to
 * change, and ExecutarAcerto turns each entry into one UPDATE inside the caller's transaction. The
 * screen builds its fields from a DeclaracaoAcerto, and the pointers of the fields it does not
 * build stay null, which later steps test. On gravar, validar turns the fields into an
 * ExecucaoAcerto, the statements run, the optional inactivation is asked about, and one commit
 * ends the run. An exception on the way rolls the work back. CampoCodigoAcerto looks its codes up
 * in short transactions of its own, apart from the screen's.
 */
#include "treasury/acerto_codigos.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/plano_contas_codigo.h"
#include "treasury/ucons_plano_contas.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/edit_mask.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Without selecao the selection column stays empty, which condicaoAcerto takes to mean that the
// column being written is also the one compared with the old value.
ComandoAcerto comandoAcerto(const char* tabela, const char* coluna, const char* selecao = nullptr,
                            bool periodo = false)
{
    return {QString::fromLatin1(tabela), QString::fromLatin1(coluna),
            selecao ? QString::fromLatin1(selecao) : QString(), periodo};
}

// " WHERE EMPRESA = :EMPRESA AND <selection> = :ATUAL [AND EMISSAO in the period]"
QString condicaoAcerto(const ComandoAcerto& c)
{
    // Column names cannot be bound as parameters, so they are quoted into the text, while the
    // values stay parameters for vincularAcerto to fill.
    QString sql = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND %1 = :ATUAL")
                      .arg(db::Database::quoteIdentifier(c.colunaSelecao.isEmpty() ? c.coluna : c.colunaSelecao));
    // A document of the last day counts whatever its time.
    if (c.periodo)
        sql += QStringLiteral(" AND EMISSAO >= :DATA_INICIAL AND EMISSAO < :DATA_SEGUINTE");
    return sql;
}

// Binds the parameters that condicaoAcerto wrote. Both test c.periodo, so a parameter added there
// needs its binding here under the same condition. NOVO belongs to the SET part and is bound by
// ExecutarAcerto.
void vincularAcerto(db::Query& q, const ComandoAcerto& c, const ExecucaoAcerto& e)
{
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setValue(QStringLiteral("ATUAL"), e.valorAtual);
    if (c.periodo) {
        q.setDateTime(QStringLiteral("DATA_INICIAL"), e.inicial.startOfDay());
        // The upper bound is the start of the day after the last one, and the comparison is
        // strict: with a final date of 31/01 the limit is 01/02 at 00:00, so a document of 31/01
        // at 23:59 is still included.
        q.setDateTime(QStringLiteral("DATA_SEGUINTE"), e.final.addDays(1).startOfDay());
    }
}

// Takes the code, the description and the type, in that order. validarConta fills the three in a
// single arg call, so a percent sign inside a description is not taken for a marker.
const QString mensagemNaoAnalitico = QStringLiteral(
    "O Plano de Contas %1 %2 é do Tipo %3\nSomente é permitido lançar Plano de Contas do Tipo Analítico. Verifique...");

} // namespace

// Here the rows are found by one column and changed in another. The group stays as it was, so a
// second run with the same group finds the same rows again and overwrites their account.
QList<ComandoAcerto> ComandosAcertoPlanoContasContasPagar()
{
    return {comandoAcerto("DESPESA", "PLANO_CONTAS", "GRUPO_OBRIGACAO_ANTIGO"),
            comandoAcerto("PAGAR", "PLANO_CONTAS", "GRUPO_OBRIGACAO_ANTIGO")};
}

QList<ComandoAcerto> ComandosAcertoCentroCusto()
{
    QList<ComandoAcerto> c;
    // These statements carry the period, so a table added to this list must have an EMISSAO column
    // besides EMPRESA and CENTRO_CUSTO.
    for (const char* tabela : {"CONTROLE_INTERNO", "DESPESA", "ENTRADA", "NOTA", "PAGAR", "RECEBER", "RECEITA"})
        c.append(comandoAcerto(tabela, "CENTRO_CUSTO", nullptr, true));
    return c;
}

// No period here: the account is replaced in documents of any date and also in the customer,
// supplier and product records.
QList<ComandoAcerto> ComandosAcertoPlanoContas()
{
    QList<ComandoAcerto> c;
    for (const char* tabela : {"CONTROLE_INTERNO", "CLIENTE", "DESPESA", "ENTRADA", "FORNECEDOR", "NOTA", "PAGAR",
                               "RECEBER", "RECEITA", "PRODUTO"})
        c.append(comandoAcerto(tabela, "PLANO_CONTAS"));
    // A ComandoAcerto compares and writes one column, so the second account of a product needs its
    // own statement. A product holding the old code in both columns is changed by both statements,
    // one column each.
    c.append(comandoAcerto("PRODUTO", "PLANO_CONTAS_PATRIMONIO"));
    return c;
}

// Neither commits nor rolls back. An exception from a statement or from antes leaves the loop at
// once, with the earlier statements still pending in tr, so the caller must roll back. The count
// at position i of the result belongs to comandos[i].
QList<int> ExecutarAcerto(db::Transaction& tr, const ExecucaoAcerto& execucao, const std::function<void(int)>& antes)
{
    tr.ensureActive();
    QList<int> alterados;
    for (int i = 0; i < execucao.comandos.size(); ++i) {
        const ComandoAcerto& c = execucao.comandos[i];
        if (antes)
            antes(i);
        // The new and the old value have separate parameter names because the same column may
        // stand in both SET and WHERE, as in SET PLANO_CONTAS = :NOVO with PLANO_CONTAS = :ATUAL.
        db::Query q(tr, QStringLiteral("UPDATE %1 SET %2 = :NOVO")
                                .arg(db::Database::quoteIdentifier(c.tabela), db::Database::quoteIdentifier(c.coluna)) +
                            condicaoAcerto(c));
        vincularAcerto(q, c, execucao);
        q.setValue(QStringLiteral("NOVO"), execucao.valorNovo);
        alterados << static_cast<int>(q.execute());
    }
    return alterados;
}

// ---- Code fields --------------------------------------------------------------------

CampoCodigoAcerto::CampoCodigoAcerto(bool centro, QWidget* tela)
    : QObject(tela), centroCusto(centro), edit(new QLineEdit(tela)), botao(new QToolButton(tela)),
      descricao(new QLineEdit(tela)), tela_(tela)
{
    if (centroCusto) {
        // Eight digits at most, so what is typed always fits an int: the largest is 99999999.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), edit));
        edit->setMaximumWidth(110);
    } else {
        // The mask comes from the global MascaraPlanoContas at this moment, and texto() builds its
        // own from the same global when it reads the field. The two must agree, so the global must
        // not change while the field exists.
        edit->setInputMask(ui::EditMask(MascaraPlanoContas).qtInputMask());
        edit->setMaximumWidth(130);
    }
    botao->setText(QStringLiteral("..."));
    botao->setToolTip(QStringLiteral("Abre tela de consulta"));
    // Neither the button nor the description takes the focus, so Tab goes from the code to the
    // next field that can be filled in.
    botao->setFocusPolicy(Qt::NoFocus);
    descricao->setReadOnly(true);
    descricao->setFocusPolicy(Qt::NoFocus);
    edit->installEventFilter(this);
    connect(botao, &QToolButton::clicked, this, [this] { pesquisar(); });
}

// The account is read through displayText because text() of a masked line edit drops the blank
// positions, which would shift the characters after them.
QString CampoCodigoAcerto::texto() const
{
    if (centroCusto)
        return edit->text().trimmed();
    const QString codigo = ui::EditMask(MascaraPlanoContas).toStored(edit->displayText());
    // Only the dots: nothing was typed.
    return codigo.trimmed().remove(QLatin1Char('.')).trimmed().isEmpty() ? QString() : codigo;
}

// An empty field, an unknown code and a missing dm end the same way: both fields are cleared and
// the result is false. After false, texto() therefore has no code to give.
bool CampoCodigoAcerto::ler()
{
    const QString t = texto();
    std::optional<QString> nome;
    if (!t.isEmpty() && dm) {
        // A separate transaction, so that leaving a field does not touch the one in which the
        // screen runs its updates.
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        if (centroCusto) {
            if (const auto linha = BuscarCadastro(tr, cadastros::centroCusto(), (QStringLiteral("0") + t).toInt()))
                nome = linha->nome;
        } else {
            nome = BuscarCadastroTexto(tr, cadastros::planoContas(), t);
        }
        // The lookup has nothing to commit, and the name is already copied into nome.
        tr.rollback();
    }
    if (!nome) {
        limpar();
        return false;
    }
    descricao->setText(*nome);
    return true;
}

void CampoCodigoAcerto::limpar()
{
    edit->clear();
    descricao->clear();
}

void CampoCodigoAcerto::pesquisar()
{
    RestaurarTelaAtiva restaurar{tela_->windowTitle()};
    QString escolhido;
    if (centroCusto) {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("s");
        pedido.texto = edit->text();
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO");
        pedido.indiceAlternativo = QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO");
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_centro_custo"), nullptr, true); });
        // Zero or less means that no row was chosen, and escolhido stays empty.
        if (r.codigo > 0)
            escolhido = QString::number(r.codigo);
    } else {
        PedidoPlanoContas pedido;
        pedido.texto = texto();
        escolhido = CompletarCodigoPlanoContas(PesquisarPlanoContas(pedido).texto.trimmed());
        // The completed code may consist of blanks alone, so emptiness is tested on a trimmed
        // copy, while a real code goes on with its padding.
        if (escolhido.trimmed().isEmpty())
            escolhido.clear();
    }
    // Closing the lookup without a choice leaves the typed code and its description as they were.
    if (escolhido.isEmpty())
        return;
    edit->setText(escolhido);
    // Setting the text raises no focus event, so the description has to be refreshed here.
    ler();
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

// The code is not read again on return. A row registered meanwhile shows its description at the
// next ler().
void CampoCodigoAcerto::abrirCadastro()
{
    RestaurarTelaAtiva restaurar{tela_->windowTitle()};
    AbrirFormulario(centroCusto ? QStringLiteral("Tfrmcad_centro_custo") : QStringLiteral("Tfrmcad_plano_contas"),
                    nullptr, true);
}

// F3 and F4 are consumed here. Focus events are passed on even after being acted upon, because the
// line edit needs them for its own cursor and mask handling.
bool CampoCodigoAcerto::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edit) {
        // The selection waits for the next turn of the event loop, since the mouse press that
        // brought the focus would otherwise place the cursor and undo it. With edit as the
        // context, the call is dropped if the field is destroyed first.
        if (evento->type() == QEvent::FocusIn)
            QTimer::singleShot(0, edit, [e = edit] { e->selectAll(); });
        if (evento->type() == QEvent::FocusOut) {
            // ler() erases a code it cannot find, so it must not run for a focus change that
            // focusMovedByUser does not accept.
            if (ui::focusMovedByUser(evento))
                ler();
        }
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_F4) {
                pesquisar();
                return true;
            }
            if (tecla == Qt::Key_F3) {
                abrirCadastro();
                return true;
            }
        }
    }
    return QObject::eventFilter(objeto, evento);
}

// ---- The screen -----------------------------------------------------------------------

TfrmAcertoCodigos::TfrmAcertoCodigos(DeclaracaoAcerto declaracao, QWidget* parent)
    : ui::Screen(declaracao.nomeFormulario, parent), decl_(std::move(declaracao))
{
    // The base class has already taken the form name, and the declaration was moved into decl_
    // after that, so from here on the settings are read from decl_.
    setWindowTitle(decl_.titulo);
    TituloTelaAtiva = decl_.titulo;
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    raiz->addLayout(form);
    if (decl_.grupo) {
        edtgrupo_obrigacao = new QLineEdit(this);
        edtgrupo_obrigacao->setObjectName(QStringLiteral("edtgrupo_obrigacao"));
        edtgrupo_obrigacao->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), edtgrupo_obrigacao));
        edtgrupo_obrigacao->setMaximumWidth(110);
        form->addRow(QStringLiteral("Grupo Obrig."), edtgrupo_obrigacao);
    }
    if (decl_.periodo) {
        edtdata_inicial = new QLineEdit(this);
        edtdata_final = new QLineEdit(this);
        edtdata_inicial->setObjectName(QStringLiteral("edtdata_inicial"));
        edtdata_final->setObjectName(QStringLiteral("edtdata_final"));
        for (QLineEdit* e : {edtdata_inicial, edtdata_final}) {
            ui::applyDateMask(e);
            e->setMaximumWidth(110);
        }
        form->addRow(QStringLiteral("Data Inicial"), edtdata_inicial);
        form->addRow(QStringLiteral("Data Final"), edtdata_final);
    }
    const auto campo = [this, form](const QString& rotulo, const QString& rotuloDescricao, const QString& nome) {
        auto* c = new CampoCodigoAcerto(decl_.centroCusto, this);
        c->setObjectName(nome);
        c->edit->setObjectName(nome);
        auto* linha = new QHBoxLayout;
        linha->addWidget(c->edit);
        linha->addWidget(c->botao);
        linha->addStretch();
        form->addRow(rotulo, linha);
        // The first three letters of the name are replaced: "edtnovo" gives "edtdescricao_novo".
        // Names in the declaration need a three-letter prefix for this to work.
        c->descricao->setObjectName(QStringLiteral("edtdescricao_") + nome.mid(3));
        form->addRow(rotuloDescricao, c->descricao);
        return c;
    };
    // A declaration without a current code must set grupo, because validar then takes the old
    // value from the group field. One with centroCusto must have a current code, because validar
    // reads it without testing the pointer.
    if (!decl_.rotuloAtual.isEmpty())
        atual = campo(decl_.rotuloAtual, decl_.rotuloDescricaoAtual, decl_.nomeAtual);
    novo = campo(decl_.rotuloNovo, decl_.rotuloDescricaoNovo, decl_.nomeNovo);
    raiz->addStretch();
    auto* botoes = new QHBoxLayout;
    btngravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btngravar->setObjectName(QStringLiteral("btngravar"));
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair->setObjectName(QStringLiteral("btnsair"));
    botoes->addStretch();
    for (QPushButton* b : {btngravar, btnlimpar, btnsair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btngravar, Qt::Key_F10, false, true, {}});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnlimpar, Qt::Key_F5, false, true, {}});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnsair});
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    resize(560, sizeHint().height());
}

TfrmAcertoCodigos::~TfrmAcertoCodigos() = default;

// Created at the first use and kept for the life of the screen. After a commit or rollback
// ensureActive makes the same object usable for the next run.
db::Transaction& TfrmAcertoCodigos::transacao()
{
    if (!tr_)
        tr_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    tr_->ensureActive();
    return *tr_;
}

void TfrmAcertoCodigos::screenShown()
{
    limpar();
}

void TfrmAcertoCodigos::screenClosing()
{
    // Whatever a run left uncommitted goes.
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void TfrmAcertoCodigos::limpar()
{
    transacao();
    for (QLineEdit* e : {edtgrupo_obrigacao, edtdata_inicial, edtdata_final})
        if (e)
            e->clear();
    for (CampoCodigoAcerto* c : {atual, novo})
        if (c)
            c->limpar();
    // The first field that exists, in the order of the form's rows. novo is the last resort
    // because the constructor builds it for each declaration.
    QWidget* primeiro = edtgrupo_obrigacao ? edtgrupo_obrigacao
                        : edtdata_inicial  ? edtdata_inicial
                        : atual            ? atual->edit
                                           : novo->edit;
    primeiro->setFocus(Qt::OtherFocusReason);
}

// ler() first settles that the code exists, then the account is read again in the screen's
// transaction for its type. The type must be exactly "Analítico" once trimmed, accent and capital
// included.
bool TfrmAcertoCodigos::validarConta(CampoCodigoAcerto* campo, const QString& mensagemVazia)
{
    const auto recusar = [campo](const QString& mensagem) {
        MensagemAtencao(mensagem);
        campo->edit->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // ler() has already cleared the field here, so an unknown code gets the same message as an
    // empty one.
    if (!campo->ler())
        return recusar(mensagemVazia);
    db::Transaction& tr = transacao();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM PLANO_CONTAS "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CADASTRO"), campo->texto());
    q.open();
    const QString tipo = q.field(2).asString().trimmed();
    if (tipo != QStringLiteral("Analítico"))
        return recusar(mensagemNaoAnalitico.arg(q.field(0).asString().trimmed(), q.field(1).asString().trimmed(), tipo));
    return true;
}

// Fills execucao as it goes, so its contents are complete only when the result is true. The checks
// follow the order of the form, and the first failure stops the rest.
bool TfrmAcertoCodigos::validar(ExecucaoAcerto& execucao)
{
    execucao.comandos = decl_.comandos;
    if (decl_.periodo) {
        const auto data = [](QLineEdit* e) {
            return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        };
        const auto recusar = [](QLineEdit* e, const char* mensagem) {
            MensagemAtencao(QString::fromUtf8(mensagem));
            e->setFocus(Qt::OtherFocusReason);
            return false;
        };
        // A date that does not exist, such as 31/02/2024, gives an invalid QDate and is refused
        // just like an empty field.
        execucao.inicial = data(edtdata_inicial);
        execucao.final = data(edtdata_final);
        if (!execucao.inicial.isValid())
            return recusar(edtdata_inicial, "Data inicial não informada ou inválida. Verifique...");
        if (!execucao.final.isValid())
            return recusar(edtdata_final, "Data final não informada ou inválida. Verifique...");
    }
    if (decl_.centroCusto) {
        const auto recusar = [](CampoCodigoAcerto* c, const char* mensagem) {
            MensagemAtencao(QString::fromUtf8(mensagem));
            c->edit->setFocus(Qt::OtherFocusReason);
            return false;
        };
        if (!atual->ler())
            return recusar(atual, "Centro de Custo não informado. Verifique...");
        if (!novo->ler())
            return recusar(novo, "Centro de Custo novo não informado. Verifique...");
        // Cost centres travel as numbers and accounts as text; the QVariant fields of the run
        // carry either one to the query.
        execucao.valorAtual = atual->texto().toInt();
        execucao.valorNovo = novo->texto().toInt();
        return true;
    }
    if (atual && !validarConta(atual, QStringLiteral("Plano de Contas não Informado. Verifique...")))
        return false;
    if (!validarConta(novo, atual ? QStringLiteral("Plano de Contas novo não Informado. Verifique...")
                                  : QStringLiteral("Plano de Contas não Informado. Verifique...")))
        return false;
    execucao.valorNovo = CompletarCodigoPlanoContas(novo->texto());
    if (atual) {
        execucao.valorAtual = atual->texto();
    } else {
        // The old obligation group: an empty field is group 0.
        execucao.valorAtual = (QStringLiteral("0") + edtgrupo_obrigacao->text().trimmed()).toInt();
    }
    return true;
}

void TfrmAcertoCodigos::gravar()
{
    ExecucaoAcerto execucao;
    if (!validar(execucao))
        return;
    db::Transaction& tr = transacao();
    try {
        AbrirBarraProgresso(execucao.comandos.size(), QStringLiteral("Atualizando os Dados. Aguarde..."));
        ExecutarAcerto(tr, execucao, [this](int i) {
            // The bar moves when a statement starts, on account of the one before it. With three
            // statements it advances twice, before the second and the third, and is then closed.
            if (i > 0)
                AvancarBarraProgresso(1);
            if (antesDoComando)
                antesDoComando(i);
        });
        // Closed before the question below, so that the bar does not stay on screen while the user
        // answers.
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
        // The question comes before the commit: the answer is part of the run.
        if (!decl_.tabelaInativar.isEmpty() && Confirmar(decl_.perguntaInativar)) {
            // Runs in the same transaction as the rewrites, so a failure here undoes them too.
            // Answering no skips just this statement, and the rewrites are still committed.
            db::Query q(tr, QStringLiteral("UPDATE %1 SET INATIVO = '2' WHERE EMPRESA = :EMPRESA AND CADASTRO = :ATUAL")
                                .arg(db::Database::quoteIdentifier(decl_.tabelaInativar)));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setValue(QStringLiteral("ATUAL"), execucao.valorAtual);
            q.execute();
        }
        tr.commit();
    } catch (const std::exception& e) {
        // The rollback comes before the message box, so no row stays locked while the user reads.
        // The transaction may already have ended, hence the test.
        if (tr.isActive())
            tr.rollback();
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
        // The user sees the translated message, while the log keeps the original text of the
        // exception.
        const TraducaoErro traducao = TraduzirExcecao(e);
        GravarLogErro(QStringLiteral("%1: %2").arg(decl_.titulo, QString::fromUtf8(e.what())));
        MensagemAtencao(QStringLiteral("Não foi possível concluir a alteração: %1\nNenhum registro foi alterado.")
                            .arg(traducao.mensagem));
        limpar();
        return;
    }

    if (!decl_.mensagemConcluido.isEmpty())
        MensagemAtencao(decl_.mensagemConcluido);
    limpar();
}
