/*
 * Generates the commission commitment of a period, for one sales representative or for all of
 * them, and prints or mails its statement. The form is a record screen whose save is replaced by
 * gerar: it turns the fields and company parameters into a PedidoEmpenho, runs EmpenharComissoes
 * on the connection, writes the histories and offers the statement. Printing reads the rows back
 * by commitment number through trconsulta_, the transaction also used to look up the
 * representative. Both the print button and the end of a run lead to imprimirEmpenho.
 */
#include "commercial/umov_empenhar_comissao.h"

#include "commercial/extrato_empenho.h"
#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QToolButton>

namespace {

DeclaracaoCadastro declaracaoEmpenho()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("EMPENHO_COMISSAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("DATA_INICIAL");
    // These names are bound to edits in the constructor, where adicionarTexto is given the same
    // three columns.
    d.campos = {QStringLiteral("EMISSAO"), QStringLiteral("DATA_INICIAL"), QStringLiteral("DATA_FINAL")};
    d.abreComConsulta = false;
    d.registraHistorico = false; // the run writes its own
    d.commitRetaining = true;
    d.rotuloCodigoObrigatorio = QStringLiteral("Cadastro");
    return d;
}

// Gives an invalid date for empty or incomplete text and for days that do not exist, such as
// 31/02; gerar tests for that before it runs.
QDate dataDigitada(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

Tfrmmov_empenhar_comissao::Tfrmmov_empenhar_comissao(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_empenhar_comissao"), QStringLiteral("Empenhar Comissão dos Representantes..."),
                       declaracaoEmpenho(), parent)
{
    AbrirParametrosEmpresa();
    trconsulta_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    edtCadastro->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Cadastro"));
    btnConsultaCadastro->hide();
    btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    btnProcurar->setToolTip(QStringLiteral("Vai para o registro mais próximo"));
    btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    // The nearest-number button and key do nothing here.
    declareAction(QStringLiteral("procurar"), {[](ui::Trigger) {}, nullptr, 0});
    // Redeclared as empty to go with the hidden search button; hiding alone would only take away
    // the button, not the action.
    declareAction(QStringLiteral("pesquisar"), {[](ui::Trigger) {}, nullptr, 0});

    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    // The user cannot type the issue date; valoresPadrao supplies it for a new record.
    edtemissao->setEnabled(false);
    edtemissao->setMaximumWidth(110);

    rgselecionar = new QGroupBox(QStringLiteral(" Selecionar: "), this);
    rgselecionar->setObjectName(QStringLiteral("rgselecionar"));
    auto* opcoes = new QHBoxLayout(rgselecionar);
    rbtodos = new QRadioButton(QStringLiteral("Todos Representantes"), rgselecionar);
    rbescolher = new QRadioButton(QStringLiteral("Escolher Representante"), rgselecionar);
    // Set before the toggled signal is connected, so nothing reacts yet; the call at the end of
    // the constructor brings the representative field into line.
    rbtodos->setChecked(true);
    opcoes->addWidget(rbtodos);
    opcoes->addWidget(rbescolher);
    adicionarCampo(QString(), rgselecionar);

    edtdata_inicial = adicionarTexto(QStringLiteral("Data Inicial"), QStringLiteral("DATA_INICIAL"));
    edtdata_inicial->setObjectName(QStringLiteral("edtdata_inicial"));
    edtdata_inicial->setMaximumWidth(110);
    edtdata_final = adicionarTexto(QStringLiteral("Data Final"), QStringLiteral("DATA_FINAL"));
    edtdata_final->setObjectName(QStringLiteral("edtdata_final"));
    edtdata_final->setMaximumWidth(110);
    juntarNaLinha(edtdata_inicial, edtdata_final);

    vendedor = new CampoCodigoRelatorio(cadastros::representanteVenda(), this);
    vendedor->criarControles(this, QStringLiteral("vendedor"), QStringLiteral("nome_vendedor"),
                             QStringLiteral("Representante"), QStringLiteral("Razão Social / Nome do Representante"));
    vendedor->transacao = trconsulta_.get();
    // The row widget becomes the parent of the representative's edit, and selecionarRepresentante
    // goes through that parent to find the caption of the row.
    auto* linha = new QWidget(this);
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(vendedor->edit);
    l->addWidget(vendedor->botao);
    l->addWidget(vendedor->nome, 1);
    vendedor->edit->setMaximumWidth(90);
    adicionarCampo(QStringLiteral("Representante"), linha);
    connect(vendedor->botao, &QToolButton::clicked, this, [this] { vendedor->pesquisar(); });
    // Its own captions stand in the form row.
    vendedor->rotulo->hide();
    if (vendedor->rotuloNome)
        vendedor->rotuloNome->hide();
    declareAction(QStringLiteral("pesquisar_vendedor"),
                  {[this](ui::Trigger) { vendedor->pesquisar(); }, nullptr, Qt::Key_F4, false, false, vendedor->edit});
    // The two radio buttons exclude each other inside the group box, so every switch toggles this
    // one and a single connection is enough.
    connect(rbtodos, &QRadioButton::toggled, this, [this] { selecionarRepresentante(); });

    btnGravar->setText(QStringLiteral("&Gerar"));
    btnGravar->setObjectName(QStringLiteral("btngerar"));
    btnExcluir->hide();
    declareAction(QStringLiteral("excluir"), {[](ui::Trigger) {}, nullptr, 0});
    // "&Gerar" and F10 run the commitment instead of the frame's save.
    declararGravacao([this](ui::Trigger t) { return gerar(t); });
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnGravar);
    // As "&Gerar": the field being typed in is left first, and a value its
    // rule refuses prints nothing.
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnimprimir, 0, false, true, {}});
    // Called once the fields, buttons and actions above have been declared.
    montar();
    selecionarRepresentante();
}

Tfrmmov_empenhar_comissao::~Tfrmmov_empenhar_comissao() = default;

void Tfrmmov_empenhar_comissao::screenShown()
{
    // Checking a button that is already checked raises no signal, so the field state is refreshed
    // explicitly below.
    rbtodos->setChecked(true);
    vendedor->limpar();
    selecionarRepresentante();
    TfrmCadastroBase::screenShown();
}

// Opens the representative field only for a single choice. Going back to all representatives also
// clears it, so no earlier code lingers in the disabled field.
void Tfrmmov_empenhar_comissao::selecionarRepresentante()
{
    const bool escolher = rbescolher->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(vendedor->edit), static_cast<QWidget*>(vendedor->botao)})
        w->setEnabled(escolher);
    // The caption is looked up through the row widget and may not be found, hence the test.
    if (QLabel* r = RotuloDoCampo(vendedor->edit->parentWidget()))
        r->setEnabled(escolher);
    if (!escolher)
        vendedor->limpar();
}

void Tfrmmov_empenhar_comissao::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setValue(HojeEstacao());
}

void Tfrmmov_empenhar_comissao::registroCarregado()
{
    // A stored commitment is only printed; a new one is generated.
    btnGravar->setEnabled(!registroExistente());
}

// Returns false when an input is refused, after a message and with the focus on the field
// concerned, and true when the run is done or there was nothing to generate.
bool Tfrmmov_empenhar_comissao::gerar(ui::Trigger origem)
{
    // Runs only while "&Gerar" may (the field being typed in was left first,
    // as for every save).
    // A stored commitment generates nothing: what is left typed decides.
    if (!btnGravar->isEnabled())
        return true;
    TituloTelaAtiva = windowTitle();
    const Parsis& parsis = ParsisEmpresaAtual();
    PedidoEmpenho p;
    p.empresa = EmpresaAtual;
    p.numero = codigoDigitado();
    // A stored record takes precedence over ModoCadastro; for a new one, mode 2 means the number
    // was chosen, and other modes leave it to be assigned automatically.
    p.modo = registroExistente()   ? ModoEmpenho::Existente
             : ModoCadastro == 2 ? ModoEmpenho::NovoEscolhido
                                 : ModoEmpenho::NovoAutomatico;
    p.dataInicial = dataDigitada(edtdata_inicial);
    p.dataFinal = dataDigitada(edtdata_final);
    // Zero stands for all representatives.
    p.vendedor = rbescolher->isChecked() ? vendedor->valor() : 0;
    p.diaVencimento = parsis.inteiro(parsis::Coluna::DIA_VENCIMENTO_REPRESENTANTE);
    p.percentualIrpf = parsis.duplo(parsis::Coluna::PERCENTUAL_IRPF);
    p.valorMinimoIrpf = parsis.duplo(parsis::Coluna::VALOR_MINIMO_IRPF);
    p.hoje = HojeEstacao();
    p.hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
    if (!p.dataInicial.isValid()) {
        MensagemAtencao(QStringLiteral("Data Inicial não Informada ou Inválido. Verifique..."));
        focar(edtdata_inicial);
        return false;
    }
    if (!p.dataFinal.isValid()) {
        MensagemAtencao(QStringLiteral("Data Final não Informada ou Inválido. Verifique..."));
        focar(edtdata_final);
        return false;
    }
    // Without this test a missing code would go out as 0, and the run would cover all
    // representatives instead of the one meant.
    if (rbescolher->isChecked() && p.vendedor == 0) {
        MensagemAtencao(QStringLiteral("Vendedor não Informado ou Inválido. Verifique..."));
        focar(vendedor->edit);
        return false;
    }
    ResultadoEmpenho r;
    try {
        AbrirBarraProgresso(0, TextoPassoEmpenho(PassoEmpenho::Fatura), true);
        // The callback is called with the step reached and puts its text on the progress bar. The
        // pause holds each text for at least 50 ms, on the same thread as the run.
        r = EmpenharComissoes(dm->Interbase, p, [](PassoEmpenho passo) {
            AvancarBarraProgresso(0, TextoPassoEmpenho(passo));
            QThread::msleep(50);
        });
        FecharBarraProgresso();
    } catch (const EmpenhoRecusado& e) {
        FecharBarraProgresso();
        const QString texto = QString::fromUtf8(e.what());
        MensagemAtencao(texto);
        // The field to correct is recognised by how the refusal text begins, so rewording those
        // messages changes where the cursor lands. A text with neither beginning sends it to the
        // initial date.
        if (texto.startsWith(QStringLiteral("Vendedor")))
            focar(vendedor->edit);
        else if (texto.startsWith(QStringLiteral("Data Final")))
            focar(edtdata_final);
        else
            focar(edtdata_inicial);
        return false;
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    // Reached only after a completed run, so a refused one leaves no history; the frame's own
    // history is switched off in declaracaoEmpenho.
    GravarHistoricosComissao(r.historicos);
    MensagemAtencao(QStringLiteral("Comissão dos Representantes Empenhados."));
    if (Confirmar(QStringLiteral("Deseja Visualizar os Títulos Empenhados? ")))
        imprimirEmpenho(r.numero, p.dataInicial, p.dataFinal);
    if (query1->isActive()) // the statements mailed closed the screen
        limpar();
    return true;
}

// Prints by the number now in the form, without checking that it was stored; a number with no rows
// ends in the message that there is no data.
void Tfrmmov_empenhar_comissao::imprimir()
{
    imprimirEmpenho(codigoDigitado(), dataDigitada(edtdata_inicial), dataDigitada(edtdata_final));
}

void Tfrmmov_empenhar_comissao::imprimirEmpenho(int numero, const QDate& inicial, const QDate& final)
{
    TituloTelaAtiva = windowTitle();
    trconsulta_->ensureActive();
    const QList<LinhaExtratoEmpenho> linhas = LinhasExtratoEmpenho(*trconsulta_, EmpresaAtual, numero);
    // The rows are in memory by now, so the transaction ends before the user is asked for a
    // destination and is not held open meanwhile.
    trconsulta_->commit();
    if (linhas.isEmpty()) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    const int destino = PerguntarDestinoRelatorio(false, true, this);
    // Set again because the dialog just closed may have changed this global title.
    TituloTelaAtiva = windowTitle();
    // Destination 4 sends the statements by mail. That reads the database again, so the
    // transaction committed above is started anew.
    if (destino == 4) {
        trconsulta_->ensureActive();
        EnviarExtratoEmpenho(*trconsulta_, EmpresaAtual, linhas, inicial, final);
        trconsulta_->commit();
        // The statements are on their way: the screen's work is done.
        close();
        return;
    }
    // Built from the rows already read, so the output matches what was found before the question.
    RelatorioExtratoEmpenho relatorio(linhas, inicial, final);
    SaidaRelatorio(relatorio.relatorio(), destino, this);
}
