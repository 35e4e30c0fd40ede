/*
 * Builds the shared parts of the treasury screens and runs their guarded operations. One group of
 * functions creates bound fields, buttons, cheque rows and page layouts, and gives them the object
 * names by which a refusal can later find them. Another opens search and registration forms,
 * passing the request through PedidoPesquisa or the global search variables.
 * OperarMovimentoTesouraria runs a caller's work in one transaction and turns the expected
 * refusals into a message, while OperarComEstorno gives a reversal a second, confirmed attempt
 * without its postings.
 */
#include "treasury/campos_tesouraria.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/usenha_prevencao.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "treasury/movimentos_conta.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

// Shown with two decimals whatever casasEdicao is; that argument only sets the decimals while
// editing. With 4 the edit format becomes "0.0000", with 2 it is "0.00".
ui::DataLineEdit* AdicionarValor(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                 int casasEdicao)
{
    ui::DataLineEdit* e = tela.adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
    e->setDisplayFormat(QStringLiteral(",0.00"));
    e->setEditFormat(QStringLiteral("0.") + QString(casasEdicao, QLatin1Char('0')));
    e->setMaximumWidth(110);
    return e;
}

ui::DataCheckBox* AdicionarInativo(TfrmCadastroBase& tela)
{
    ui::DataCheckBox* c = tela.adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    c->setObjectName(QStringLiteral("cbinativo"));
    return c;
}

// The index and search form named here are repeated as literals in EscolherContaDaLista, so a
// change to either belongs in both places.
CadastroCodigo CadastroContaCorrente()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("CONTA");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_conta_corrente");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
    c.classeCadastro = QStringLiteral("Tfrmcad_conta_corrente");
    return c;
}

// `pagina` is an output: it receives the new tab page, while the returned form is the layout
// already installed on it.
QFormLayout* PaginaTesouraria(QTabWidget* abas, const QString& titulo, QWidget*& pagina)
{
    pagina = new QWidget(abas);
    auto* form = new QFormLayout(pagina);
    abas->addTab(pagina, titulo);
    return form;
}

ui::DataComboBox* AdicionarCombo(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                 const QStringList& itens)
{
    auto* c = new ui::DataComboBox(&tela);
    // The name comes from the column in lower case, so a column TIPO gives "cbtipo"; renaming a
    // column also renames the widget for any lookup by name.
    c->setObjectName(QStringLiteral("cb") + coluna.toLower());
    c->setTextItems(itens);
    c->bind(tela.dsquery, coluna);
    tela.adicionarCampo(rotulo, c);
    return c;
}

ui::DataCodeEdit* AdicionarIntermediador(TfrmCadastroBase& tela)
{
    CampoReferencia intermediador;
    intermediador.cadastro = cadastros::cliente();
    // The alternative index is dropped from the client description used by this field; the rest of
    // that description is kept.
    intermediador.cadastro.indiceAlternativo.clear();
    intermediador.coluna = QStringLiteral("INTERMEDIADOR_PAGTO_ELETRONICO");
    intermediador.rotulo = QStringLiteral("Intermediador");
    ui::DataCodeEdit* e = tela.adicionarReferencia(intermediador);
    e->setObjectName(QStringLiteral("edtintermediador"));
    return e;
}

QToolButton* BotaoPassoTesouraria(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    // Clicking the button leaves the keyboard focus in the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void DeclararHistoricoClienteTesouraria(ui::Screen& tela)
{
    QPointer<ui::Screen> alvo(&tela);
    tela.declareAction(QStringLiteral("historico_cliente"), {[alvo](ui::Trigger) {
                                                                 // The title is read when the key is pressed, so a
                                                                 // title changed after the declaration is the one
                                                                 // handed on.
                                                                 RestaurarTelaAtiva restaurar{alvo->windowTitle()};
                                                                 AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"),
                                                                                 nullptr, true);
                                                             },
                                                             nullptr, Qt::Key_F2});
}

void DeclararCadastroContaTesouraria(ui::Screen& tela, QWidget* campo)
{
    QPointer<ui::Screen> alvo(&tela);
    tela.keys().addAction({Qt::Key_F3, Qt::NoModifier, [alvo] {
                               RestaurarTelaAtiva restaurar{alvo->windowTitle()};
                               AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
                           },
                           false, campo});
}

// Returns the chosen account's code, or 0 when nothing was chosen; in that case `descricao` keeps
// the value the caller gave it.
int EscolherContaDaLista(const QString& tituloChamador, QString& descricao)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
    pedido.indiceAlternativo = QStringLiteral("IDXDESCRICAO_CONTA");
    RespostaPesquisa r;
    {
        // The block ends `restaurar` as soon as the search returns, before the description is
        // read.
        RestaurarTelaAtiva restaurar{tituloChamador};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_conta_corrente"), nullptr, true); });
    }
    if (!r.escolheu() || r.codigo == 0)
        return 0;
    // The transaction starts only after the search form has closed, so none is held here while the
    // user browses.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", r.codigo);
    q.open();
    // A code with no row in the current company still returns that code, with an empty
    // description.
    descricao = q.isEmpty() ? QString() : q.field("DESCRICAO").asString();
    tr.commit();
    return r.codigo;
}

// Talks to the search form through globals: label, mode "d" and text go in, and the typed text
// comes back in TextoPesquisa. That text is cleared before and after, so neither an old entry nor
// this date leaks into another search.
QDate PerguntarDataTesouraria(const QString& rotulo)
{
    RotuloPesquisa = rotulo;
    ModoPesquisa = QStringLiteral("d");
    TextoPesquisa.clear();
    const bool ok = MostrarConsulta();
    const QString texto = TextoPesquisa.trimmed();
    TextoPesquisa.clear();
    // A null date means either cancelled or not a real date: "31/02/2024" gives the same result as
    // leaving the form, so callers test isValid().
    return ok ? QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")) : QDate();
}

// True only when `op` finished and the commit succeeded. `op` refuses by throwing
// ErroMovimentoConta or ErroRegistroEmUso and should leave the commit to this function; other
// exceptions pass through to the caller without a message here.
bool OperarMovimentoTesouraria(QWidget* foco, const std::function<void(db::Transaction&)>& op)
{
    // No-wait makes a row locked by another user fail at once instead of freezing the screen.
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    QString recusa;
    try {
        op(tr);
        tr.commit();
        return true;
    } catch (const ErroMovimentoConta& e) {
        recusa = e.mensagem();
    } catch (const ErroRegistroEmUso& e) {
        recusa = e.mensagem();
    }
    // Rolled back before the message opens, so no locks stay held while the user reads it.
    if (tr.isActive())
        tr.rollback();
    MensagemAtencao(recusa);
    if (foco)
        foco->setFocus();
    return false;
}

// Sets the active title, opens the company parameters and hands the field form back through
// `form`. The form goes first into the returned layout, so whatever the caller adds there appears
// below it.
QVBoxLayout* MoldeTelaTesouraria(QWidget& tela, const QString& titulo, QFormLayout*& form)
{
    tela.setWindowTitle(titulo);
    TituloTelaAtiva = titulo;
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(&tela);
    form = new QFormLayout;
    raiz->addLayout(form);
    return raiz;
}

QLineEdit* CampoNumeroTesouraria(QWidget* pai)
{
    auto* numero = new QLineEdit(pai);
    numero->setObjectName(QStringLiteral("edtnumero"));
    numero->setMaxLength(8);
    numero->setMaximumWidth(100);
    numero->setAlignment(Qt::AlignRight);
    return numero;
}

QPushButton* BotaoLinhaTesouraria(QWidget* pai, QHBoxLayout* linha, const QString& texto, const char* nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    linha->addWidget(b);
    return b;
}

// The branch field gets no label of its own, so the caller's row label has to introduce it;
// account and cheque number follow with theirs.
void AcrescentarFolhaCheque(QWidget* pai, QHBoxLayout* linha, QLineEdit* agencia, QLineEdit* conta,
                            QLineEdit* cheque)
{
    linha->addWidget(agencia);
    linha->addWidget(new QLabel(QStringLiteral("Nr. Conta"), pai));
    linha->addWidget(conta);
    linha->addWidget(new QLabel(QStringLiteral("Nr. Cheque"), pai));
    linha->addWidget(cheque);
}

// The issue date relies on the caller's label too. The returned layout has no parent yet and must
// be added to one by the caller.
QHBoxLayout* LinhaDatasCheque(QWidget* pai, QLineEdit* emissao, QLineEdit* vencimento, QLineEdit* valor)
{
    auto* datas = new QHBoxLayout;
    datas->addWidget(emissao);
    datas->addWidget(new QLabel(QStringLiteral("Vencimento"), pai));
    datas->addWidget(vencimento);
    datas->addWidget(new QLabel(QStringLiteral("Valor"), pai));
    datas->addWidget(valor);
    datas->addStretch();
    return datas;
}

// `operar` may run twice, first with Lancamentos and then with SemEstorno, so a run that throws
// must leave nothing of its work behind. Recusado covers both a refused operation and a user who
// declined the second attempt.
FimEstorno OperarComEstorno(QWidget& tela, const QString& pergunta, const std::function<void(EstornoExclusao)>& operar)
{
    try {
        operar(EstornoExclusao::Lancamentos);
        return FimEstorno::Feito;
    } catch (const ErroEstornoIndeterminado& e) {
        // Only this case goes on to the question below; an ordinary refusal ends here, because
        // dropping the postings is offered only when their reversal could not be determined.
        MensagemAtencao(e.mensagem());
    } catch (const ErroMovimentoConta& e) {
        AvisarRecusaTesouraria(tela, e);
        return FimEstorno::Recusado;
    }
    // The supervisor password is asked only after a yes, since a no already ends the condition.
    if (!Confirmar(pergunta) || !SolicitarSenhaSupervisor())
        return FimEstorno::Recusado;
    try {
        operar(EstornoExclusao::SemEstorno);
    } catch (const ErroMovimentoConta& e) {
        AvisarRecusaTesouraria(tela, e);
        return FimEstorno::Recusado;
    }
    return FimEstorno::FeitoSemEstorno;
}

// Shows the refusal, then moves the focus to the field it names, if the screen has one.
void AvisarRecusaTesouraria(QWidget& tela, const ErroMovimentoConta& e)
{
    MensagemAtencao(e.mensagem());
    // An empty name would match any child.
    if (e.campo().isEmpty())
        return;
    // Matches by object name through all nested children, so names such as "edtnumero" set in the
    // builders above must stay equal to those the errors carry.
    if (auto* w = tela.findChild<QWidget*>(e.campo()))
        w->setFocus();
}
