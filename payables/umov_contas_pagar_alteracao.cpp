/*
 * Shows one payable title, lets its dates, value, codes and texts be changed, and writes the
 * change together with a history record. The title's key comes from the program's globals at the
 * first load and is then kept, so a later reload reads the same title. Loading fills the fields
 * and keeps the row as read in lido_, which saving uses for the key, for a locked value and as the
 * earlier state handed to the title writer. Saving collects the fields, has them checked, runs the
 * write and closes the screen only when it succeeded. Key presses and focus changes pass through
 * one event filter, which serves the code lookups and the date defaults.
 */
#include "payables/umov_contas_pagar_alteracao.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "treasury/baixa_pagar.h"
#include "payables/lista_pagar.h"
#include "payables/operacao_pagar.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/key_filter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An invalid date becomes an empty text, so a date the title lacks shows as an empty field; 5
// March 2024 becomes 05/03/2024.
QString dataAlteracaoPagar(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// Under the input mask an empty field still yields its two slashes. That text does not parse, nor
// does 31/02/2024, so both come back as an invalid QDate.
QDate lerDataAlteracaoPagar(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }

// The values are positional: document, supplier, number, series, instalment. The globals must name
// the title before the screen is first shown.
ChaveTituloPagar chaveAlteracaoPagar()
{
    return {TipoDocumento, FornecedorAtual, NumeroDocumento, SerieDocumento, SequenciaDocumento};
}

} // namespace

// Builds the controls and their connections but reads no title; that waits until the screen is
// shown.
Tfrmmov_contas_pagar_alteracao::Tfrmmov_contas_pagar_alteracao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_alteracao"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_alteracao"));
    setWindowTitle(QStringLiteral("Alteração do Título do Fornecedor..."));
    // Not a screen of the system's register: the check lets it open as a
    // part of the title list that opens it, under that screen's right.
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout();
    CabecalhoReceber cabecalho(this, grade, 6);
    const auto campo = [&](const QString& rotulo, const QString& nome, int largura = 1, bool leitura = false) {
        return cabecalho.campo(rotulo, nome, largura, leitura);
    };
    edtnome_fornecedor = campo(QStringLiteral("Fornecedor"), QStringLiteral("edtnome_fornecedor"), 6, true);
    edtendereco = campo(QStringLiteral("Endereço"), QStringLiteral("edtendereco"), 3, true);
    edtcidade = campo(QStringLiteral("Cidade"), QStringLiteral("edtcidade"), 3, true);
    edtdocumento = campo(QStringLiteral("Doc"), QStringLiteral("edtdocumento"), 1, true);
    edtnumero = campo(QStringLiteral("Número"), QStringLiteral("edtnumero"), 1, true);
    edtparcela = campo(QStringLiteral("Parc."), QStringLiteral("edtparcela"), 1, true);
    edtemissao = campo(QStringLiteral("Emissão"), QStringLiteral("edtemissao"));
    edtvencimento = campo(QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"));
    edtvalor = campo(QStringLiteral("Valor"), QStringLiteral("edtvalor"));
    edtsaldo = campo(QStringLiteral("Saldo"), QStringLiteral("edtsaldo"), 1, true);
    edtdata_recto_fatura = campo(QStringLiteral("Data Recto Fatura"), QStringLiteral("edtdata_recto_fatura"));
    // The slashes stay in the text of an empty masked field, which is why saving looks for a digit
    // rather than for an empty text.
    for (QLineEdit* e : {edtemissao, edtvencimento, edtdata_recto_fatura})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor->setAlignment(Qt::AlignRight);
    edtsaldo->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor, QStringLiteral("Valor"));
    layout->addLayout(grade);

    // Codes with their lookup button and description.
    auto* codigos = new QGridLayout();
    // Both the helper below and the rows built by hand use this counter. Each must advance it, or
    // the next row lands on top of the last.
    int linha = 0;
    // The event filter installed here is what brings F3 and F4 typed in the code field to this
    // screen.
    const auto colocarCodigo = [&](CampoCodigoRelatorio* c) {
        codigos->addWidget(c->rotulo, linha, 0);
        codigos->addWidget(c->edit, linha, 1);
        codigos->addWidget(c->botao, linha, 2);
        codigos->addWidget(c->nome, linha, 3);
        c->edit->installEventFilter(this);
        // F3 (below, in eventFilter) opens the code's registration screen.
        ui::markRegistrationKey(c->edit);
        // The pointer c is captured by value because the click comes long after this helper has
        // returned.
        connect(c->botao, &QToolButton::clicked, this, [this, c] { pesquisarCodigo(c); });
        ++linha;
    };
    centroCusto = new CampoCodigoRelatorio(cadastros::centroCusto(), this);
    centroCusto->criarControles(this, QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"),
                                QStringLiteral("Centro Custo"), QString());
    colocarCodigo(centroCusto);
    {
        // The account's code is text of up to 20 characters, while the cost centre and payment
        // form are filled from integers. So it has its own controls, lookup and search instead of
        // a CampoCodigoRelatorio.
        auto* rotulo = new QLabel(QStringLiteral("Plano Contas"), this);
        edtplano_contas = new QLineEdit(this);
        edtplano_contas->setObjectName(QStringLiteral("edtplano_contas"));
        edtplano_contas->setMaxLength(20);
        edtplano_contas->installEventFilter(this);
        auto* botao = new QToolButton(this);
        botao->setObjectName(QStringLiteral("btnplano_contas"));
        botao->setText(QStringLiteral("..."));
        // Without a focus policy a click leaves the focus in the code field, so the click itself
        // does not set off editingFinished and its check before the search opens.
        botao->setFocusPolicy(Qt::NoFocus);
        edtdescricao_plano_contas = new QLineEdit(this);
        edtdescricao_plano_contas->setObjectName(QStringLiteral("edtdescricao_plano_contas"));
        edtdescricao_plano_contas->setEnabled(false);
        codigos->addWidget(rotulo, linha, 0);
        codigos->addWidget(edtplano_contas, linha, 1);
        codigos->addWidget(botao, linha, 2);
        codigos->addWidget(edtdescricao_plano_contas, linha, 3);
        ++linha;
        connect(botao, &QToolButton::clicked, this, [this] { pesquisarPlanoContas(); });
        connect(edtplano_contas, &QLineEdit::editingFinished, this, [this] { saiuPlanoContas(); });
    }
    auto* rotuloReferencia = new QLabel(QStringLiteral("Referência"), this);
    edtreferencia = new QLineEdit(this);
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));
    edtreferencia->setMaxLength(50);
    edtreferencia->installEventFilter(this);
    codigos->addWidget(rotuloReferencia, linha, 0);
    codigos->addWidget(edtreferencia, linha, 1, 1, 3);
    ++linha;
    formaPagamento = new CampoCodigoRelatorio(cadastros::formaPagamento(), this);
    formaPagamento->criarControles(this, QStringLiteral("forma_pagamento"),
                                   QStringLiteral("descricao_forma_pagamento"), QStringLiteral("Forma Pag."), QString());
    colocarCodigo(formaPagamento);
    auto* rotuloObservacao = new QLabel(QStringLiteral("Observação"), this);
    edtobservacao = new QLineEdit(this);
    edtobservacao->setObjectName(QStringLiteral("edtobservacao"));
    LimitarAoTamanhoColuna(edtobservacao, QStringLiteral("PAGAR"), QStringLiteral("OBSERVACAO"));
    edtobservacao->installEventFilter(this);
    MaiusculasAoDigitar(edtobservacao);
    codigos->addWidget(rotuloObservacao, linha, 0);
    codigos->addWidget(edtobservacao, linha, 1, 1, 3);
    layout->addLayout(codigos);

    // Clearing does not blank the fields: it loads the title again and drops what was typed. The
    // result of saving is not needed here, as a refused save simply leaves the screen open.
    const BotoesGravacao botoes = BotoesGravarLimparSair(this, layout, [this] { gravar(); }, [this] { carregar(); });
    btnGravar = botoes.gravar;
    btnlimpar = botoes.limpar;
    btnSair = botoes.sair;
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    // A title of 100 with nothing paid, changed to 150, shows a balance of 150; with 40 already
    // paid the balance stays as it was read. This only changes the display: saving does not take
    // the balance from its field.
    connect(edtvalor, &QLineEdit::editingFinished, this, [this] {
        // While nothing was paid the balance follows the value.
        const double v = os::roundMoney(ui::typedNumber(edtvalor));
        edtvalor->setText(os::formatNumber(v, 2, false));
        if (lido_.valorPago <= 0)
            edtsaldo->setText(os::formatNumber(v, 2));
    });
    TituloTelaAtiva = windowTitle();
    resize(900, 420);
}

void Tfrmmov_contas_pagar_alteracao::screenShown() { carregar(); }

// Reads the title, its supplier and the code descriptions in one transaction and puts them in the
// fields, overwriting anything typed. It serves both the first display and the clear button.
void Tfrmmov_contas_pagar_alteracao::carregar()
{
    // The globals are consulted once only. Screens opened from here may change them, and a reload
    // must still find the title being edited.
    if (!chave_)
        chave_ = chaveAlteracaoPagar();
    const ChaveTituloPagar chave = *chave_;
    db::Transaction tr(dm->Interbase);
    const auto t = LerTituloPagar(tr, chave);
    // A title that is not found closes the screen. The close is queued for the next turn of the
    // event loop because this code runs while the screen is still being shown.
    if (!t) {
        tr.commit();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Set before any field is filled, since the value field's handler and saving both rely on it.
    lido_ = *t;
    const EnderecoFornecedorPagar fornecedor = LerEnderecoFornecedorPagar(tr, chave.fornecedor);
    edtnome_fornecedor->setText(fornecedor.nome);
    edtendereco->setText(fornecedor.endereco);
    edtcidade->setText(fornecedor.cidade);
    db::Query n(tr, QStringLiteral("SELECT FORMA_PAGAMENTO_NEGOCIADA FROM PAGAR WHERE EMPRESA = :EMPRESA AND "
                                   "DOCUMENTO = :DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND "
                                   "SERIE = :SERIE AND SEQ = :SEQ"));
    // This call has to bind all six parameters, the company included, as nothing else binds one
    // before the query opens.
    VincularChaveTituloPagar(n, chave);
    n.open();
    // No row and a null column both give 0, the same number the lookup below gets for a title
    // without a negotiated form.
    const int negociada = n.isEmpty() || n.field(0).isNull() ? 0 : n.field(0).asInt();
    edtdocumento->setText(chave.documento);
    edtnumero->setText(QString::number(chave.numero));
    edtparcela->setText(QString::number(chave.seq));
    edtemissao->setText(dataAlteracaoPagar(lido_.emissao));
    edtvencimento->setText(dataAlteracaoPagar(lido_.vencimento));
    edtvalor->setText(os::formatNumber(lido_.valor, 2, false));
    // A title with a payment date keeps its value: the field is locked, and saving sees the lock
    // and takes the value from lido_.
    edtvalor->setEnabled(!lido_.dataPagamento.isValid());
    edtsaldo->setText(os::formatNumber(lido_.saldo, 2));
    edtdata_recto_fatura->setText(dataAlteracaoPagar(lido_.dataConfirmacaoFatura));
    edtreferencia->setText(lido_.referencia);
    edtobservacao->setText(lido_.observacao);
    // Each field borrows the transaction just for its lookup. The pointer is cleared at once
    // because tr is local and the fields outlive it.
    for (auto [campo, codigo] : {std::pair{centroCusto, lido_.centroCusto}, std::pair{formaPagamento, negociada}}) {
        campo->transacao = &tr;
        campo->buscar(codigo);
        campo->transacao = nullptr;
    }
    // An empty account is not looked up. Like one the chart does not know, it leaves both the code
    // and the description empty.
    const auto plano = lido_.planoContas.isEmpty()
                           ? std::nullopt
                           : BuscarCadastroTexto(tr, cadastros::planoContas(), lido_.planoContas);
    edtplano_contas->setText(plano ? lido_.planoContas : QString());
    edtdescricao_plano_contas->setText(plano.value_or(QString()));
    tr.commit();
    edtemissao->setFocus();
}

// Reached from the field's button and from F4.
void Tfrmmov_contas_pagar_alteracao::pesquisarCodigo(CampoCodigoRelatorio* campo)
{
    // The chosen code is read in a transaction of its own.
    db::Transaction tr(dm->Interbase);
    // The loan must end before this function returns, or the field would keep a pointer to a
    // destroyed transaction.
    campo->transacao = &tr;
    campo->tituloTela = windowTitle();
    campo->pesquisar();
    campo->transacao = nullptr;
    // The search works with this transaction, so it is committed only if it is still open
    // afterwards.
    if (tr.isActive())
        tr.commit();
}

// Runs when the field is left and after a search. The answer is dropped because the check itself
// deals with the field.
void Tfrmmov_contas_pagar_alteracao::saiuPlanoContas()
{
    planoContasDigitado();
}

// Looks up the typed account and passes the description, or none, to the shared check. An empty
// code skips the lookup. The transaction is committed first, so it is not held open while the
// check deals with the field.
bool Tfrmmov_contas_pagar_alteracao::planoContasDigitado()
{
    db::Transaction tr(dm->Interbase);
    const QString codigo = edtplano_contas->text().trimmed();
    const auto r = codigo.isEmpty() ? std::nullopt : BuscarCadastroTexto(tr, cadastros::planoContas(), codigo);
    if (tr.isActive())
        tr.commit();
    // One the chart lacks is refused where it was typed (F3 registers it).
    return CodigoDigitadoNoCampo(edtplano_contas, edtdescricao_plano_contas, QStringLiteral("Plano Contas"), r);
}

void Tfrmmov_contas_pagar_alteracao::pesquisarPlanoContas()
{
    const CadastroCodigo cadastro = cadastros::planoContas();
    PedidoPesquisa p;
    p.modo = QStringLiteral("s");
    p.indiceNome = cadastro.indiceNome;
    p.texto = edtplano_contas->text();
    RespostaPesquisa r;
    {
        // The inner braces end the guard as soon as the search returns, before the answer is used.
        RestaurarTelaAtiva restaurar{windowTitle()};
        const QString classe = cadastro.classeConsulta;
        r = Pesquisar(p, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    const QString escolhido = r.texto.trimmed();
    // An answer over 20 characters is ignored, since setText would cut it at the field's limit and
    // make another code of it. An empty answer leaves the typed code alone. Setting the text from
    // code does not emit editingFinished, so the check is called by hand.
    if (!escolhido.isEmpty() && escolhido.size() <= 20) {
        edtplano_contas->setText(escolhido);
        saiuPlanoContas();
    }
    edtplano_contas->setFocus();
}

// Returns true only after the title was written and the screen closed. On each false the screen
// stays open with what was typed.
bool Tfrmmov_contas_pagar_alteracao::gravar()
{
    // Every way of saving meets the account's refusal.
    if (!SemCodigoRecusado(*this))
        return false;
    AlteracaoTituloPagar a;
    a.emissao = lerDataAlteracaoPagar(edtemissao);
    a.vencimento = lerDataAlteracaoPagar(edtvencimento);
    // A locked value is taken as it was read, not parsed back from its formatted text.
    a.valor = edtvalor->isEnabled() ? os::roundMoney(ui::typedNumber(edtvalor)) : lido_.valor;
    a.centroCusto = centroCusto->valor();
    a.planoContas = edtplano_contas->text().trimmed();
    // A date field holding no digit is empty.
    const QString textoFatura =
        edtdata_recto_fatura->text().contains(QRegularExpression(QStringLiteral("[0-9]"))) ? edtdata_recto_fatura->text()
                                                                                          : QString();
    a.dataRecebimentoFatura = lerDataAlteracaoPagar(edtdata_recto_fatura);
    a.referencia = edtreferencia->text();
    a.formaPagamentoNegociada = formaPagamento->valor();
    a.observacao = edtobservacao->text();
    // The invoice date goes in twice, as date and as text, because an invalid date alone is
    // ambiguous: an empty field gives an empty text, while 31/02/2024 keeps its text. The
    // parameter tells the check whether cost centres are used in finance.
    const ConferenciaAlteracaoPagar c =
        ConferirAlteracaoTituloPagar(a, textoFatura, ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO));
    if (!c.erro.isEmpty()) {
        MensagemAtencao(c.erro);
        // The check names the field by its object name, so the names given in the constructor must
        // match those it returns. An unknown name just leaves the focus where it is.
        if (auto* w = findChild<QWidget*>(c.campo))
            w->setFocus();
        return false;
    }
    // The key comes from the title that was read, not from the globals, which may have moved on
    // since.
    const ChaveTituloPagar chave = lido_.chave;
    const TituloPagar lido = lido_;
    // The change and its history record are produced by the same operation: the lambda writes the
    // title and returns the record to log.
    if (!OperarPagarComHistorico([&](db::Transaction& tr) {
            AlterarTituloPagar(tr, chave, a, &lido);
            return QList<RegistroLogPagar>{{QStringLiteral("Doc..: %1 Fornecedor..: %2 Numero..: %3 Serie..: %4 Parc.: %5")
                                                .arg(chave.documento)
                                                .arg(chave.fornecedor)
                                                .arg(chave.numero)
                                                .arg(chave.serie)
                                                .arg(chave.seq),
                                            QStringLiteral("Alteração"), windowTitle()}};
        }))
        return false;
    close();
    return true;
}

// Returning true consumes the event; whatever is not handled here goes on to the base screen.
bool Tfrmmov_contas_pagar_alteracao::eventFilter(QObject* objeto, QEvent* evento)
{
    // A valid date is left untouched. There is no return in this branch, so the field still
    // receives its focus event.
    if (evento->type() == QEvent::FocusIn
        && (objeto == edtemissao || objeto == edtvencimento || objeto == edtdata_recto_fatura)) {
        // Entering a date that is no date offers today (the invoice-receipt
        // date checks the due date, as the other two check themselves).
        auto* e = objeto == edtdata_recto_fatura ? edtvencimento : static_cast<QLineEdit*>(objeto);
        if (!lerDataAlteracaoPagar(e).isValid())
            e->setText(dataAlteracaoPagar(HojeEstacao()));
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        for (CampoCodigoRelatorio* c : {centroCusto, formaPagamento}) {
            if (objeto != c->edit)
                continue;
            if (k->key() == Qt::Key_F4) {
                pesquisarCodigo(c);
                return true;
            }
            if (k->key() == Qt::Key_F3) {
                c->tituloTela = windowTitle();
                c->abrirCadastro();
                // The registration screen may leave another screen's code in this global. It is
                // set to the title list's code, since this screen works under that one's right.
                TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_pagar"));
                return true;
            }
        }
        if (objeto == edtplano_contas && k->key() == Qt::Key_F4) {
            pesquisarPlanoContas();
            return true;
        }
        // Same as F3 on the other two codes, but the guard is made here because this field has no
        // CampoCodigoRelatorio to open the registration.
        if (objeto == edtplano_contas && k->key() == Qt::Key_F3) {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(cadastros::planoContas().classeCadastro, nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_pagar"));
            return true;
        }
        // Comes after the code fields' own keys, so moving between fields never takes F3 or F4
        // away from them.
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
