/*
 * Lets the user take one sales order, give it an issue date, an invoice, a financial institution
 * and an interest rate, and have its trade bills stored, printed or reversed. carregarPedido reads
 * the order into pedido_, and mostrarPedido draws the fields from it; both saving and clearing go
 * back through mostrarPedido. Saving stores the typed data, reads the order again, opens the
 * instalment grid with a DocumentoTitulos and ends in the print question. Printing gets its
 * document through globals, so definirChaveTitulos has to run first. carregando_ marks the moments
 * when code, not the user, fills the fields.
 */
#include "receivables/umov_pedido_venda_duplicata_descontada.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha.h"
#include "printing/uimprimir_dos_cliente.h"
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "receivables/regras_desconto_duplicata.h"
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_carteira.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/format.h"
#include "platform/ui/dialogs.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a lookup form modally and answers the chosen code, or 0 when the user left without
// choosing. Callers test for a number above 0, so 0 must stay the "nothing chosen" answer.
int pesquisarCodigoDesconto(const QString& classe, const QString& indice, const QString& indiceAlternativo,
                            const QString& modo, const QString& texto, const QString& tituloChamador)
{
    PedidoPesquisa p;
    p.modo = modo;
    p.indiceNome = indice;
    p.indiceAlternativo = indiceAlternativo;
    p.texto = texto;
    // The named local lives until the function returns, so it spans the whole search. An unnamed
    // temporary would be destroyed at the end of its own statement, before the lookup form opens.
    RestaurarTelaAtiva restaurar{tituloChamador};
    const RespostaPesquisa r = Pesquisar(p, [&] { AbrirFormulario(classe, nullptr, true); });
    return r.escolheu() ? r.codigo : 0;
}

// The leading zero makes an empty field read as 0: "" becomes "0" and "12" becomes "012", still 12
// in base 10. Text that is no whole number, a minus sign ("0-5") and a value too large for int all
// fail in toInt and give 0 as well, so the result is never negative.
int inteiroDesconto(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }

// Amounts take the default format and quantities pass three decimals. The rate fields pass "0.00",
// without the leading comma, and their text is read back by taxaJurosDigitada.
QString valorDesconto(double v, const char* formato = ",0.00")
{
    return report::formatNumber(v, QString::fromLatin1(formato));
}

} // namespace

// Builds the widgets, then declares the buttons' actions, fills the callable members for lookups,
// grid and printing, and last binds keys and focus handling to them. No order is read here; the
// fields get their first state from screenShown.
Tfrmmov_pedido_venda_duplicata_descontada::Tfrmmov_pedido_venda_duplicata_descontada(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_pedido_venda_duplicata_descontada"), parent)
{
    setObjectName(QStringLiteral("frmmov_pedido_venda_duplicata_descontada"));
    setWindowTitle(QStringLiteral("Emissão das Duplicatas Descontadas na Factoring / Banco..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Read once, after the company parameters are opened. conferirNotaFiscal searches invoices
    // under this series, and saving falls back on it when the order brings no series of its own.
    serieNota_ = ParsisEmpresaAtual().inteiro(parsis::Coluna::NOTA_SERIE);

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    // Display fields refuse the focus as well as typing, so neither Tab nor a click stops on them.
    // A width of 0 leaves the field free to grow.
    const auto somenteLeitura = [this](const QString& nome, int largura = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        if (largura > 0)
            e->setMaximumWidth(largura);
        return e;
    };
    const auto rotulo = [this](const QString& texto) { return new QLabel(texto, this); };
    // Without a focus policy, clicking the button leaves the focus in the field beside it.
    // Otherwise the click would first send a FocusOut, and eventFilter would check a half-typed
    // code before the lookup opened.
    const auto botaoPesquisa = [this](const QString& nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };

    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaximumWidth(90);
    // Any text can be typed here. What does not read as a number counts as 0 in numeroDigitado,
    // and carregarPedido then refuses the text in the field.
    edtnumero->setValidator(nullptr);
    btnpedido = botaoPesquisa(QStringLiteral("btnpedido"));
    edtemissao = somenteLeitura(QStringLiteral("edtemissao"), 90);
    edtnumero_pedido = somenteLeitura(QStringLiteral("edtnumero_pedido"), 130);
    edtcontato = somenteLeitura(QStringLiteral("edtcontato"));
    // Grid row shared by the blocks below and by codigoNome, which captures it by reference. The
    // label is placed with l and the fields with l++, so the label has to be added first to stand
    // on the same row.
    int l = 0;
    {
        auto* linha = new QHBoxLayout;
        linha->addWidget(edtnumero);
        linha->addWidget(btnpedido);
        linha->addWidget(rotulo(QStringLiteral("Emissão")));
        linha->addWidget(edtemissao);
        linha->addWidget(rotulo(QStringLiteral("Ordem de Compra")));
        linha->addWidget(edtnumero_pedido);
        linha->addWidget(rotulo(QStringLiteral("Contato")));
        linha->addWidget(edtcontato, 1);
        grade->addWidget(rotulo(QStringLiteral("Nº Pedido")), l, 0);
        grade->addLayout(linha, l++, 1, 1, 3);
    }
    // Takes the two member pointers by reference and fills them, so a single call creates the code
    // field and the name field and puts both on the next row.
    const auto codigoNome = [&](const QString& texto, QLineEdit*& codigo, QLineEdit*& nome, const QString& nc,
                                const QString& nn) {
        codigo = somenteLeitura(nc, 80);
        nome = somenteLeitura(nn);
        auto* linha = new QHBoxLayout;
        linha->addWidget(codigo);
        linha->addWidget(nome, 1);
        grade->addWidget(rotulo(texto), l, 0);
        grade->addLayout(linha, l++, 1, 1, 3);
    };
    codigoNome(QStringLiteral("Cliente"), edtcliente, edtnome_cliente, QStringLiteral("edtcliente"),
               QStringLiteral("edtnome_cliente"));
    edtendereco = somenteLeitura(QStringLiteral("edtendereco"));
    edtcidade = somenteLeitura(QStringLiteral("edtcidade"));
    edtfone = somenteLeitura(QStringLiteral("edtfone"), 130);
    {
        auto* linha = new QHBoxLayout;
        linha->addWidget(edtendereco, 2);
        linha->addWidget(rotulo(QStringLiteral("Cidade")));
        linha->addWidget(edtcidade, 1);
        linha->addWidget(rotulo(QStringLiteral("Fone")));
        linha->addWidget(edtfone);
        grade->addWidget(rotulo(QStringLiteral("Endereço")), l, 0);
        grade->addLayout(linha, l++, 1, 1, 3);
    }
    codigoNome(QStringLiteral("Representante"), edtrepresentante, edtnome_representante,
               QStringLiteral("edtrepresentante"), QStringLiteral("edtnome_representante"));
    codigoNome(QStringLiteral("Instrução Cobrança"), edtinstrucao_cobranca, edtdescricao_instrucao,
               QStringLiteral("edtinstrucao_cobranca"), QStringLiteral("edtdescricao_instrucao"));
    for (int i = 1; i <= 3; ++i) {
        // The number is padded to two digits, giving edtobservacao_01 to edtobservacao_03, while
        // the list counts from 0: index 0 holds _01. mostrarPedido relies on that order.
        edtobservacao << somenteLeitura(QStringLiteral("edtobservacao_%1").arg(i, 2, 10, QLatin1Char('0')));
        grade->addWidget(rotulo(i == 1 ? QStringLiteral("Observação") : QString()), l, 0);
        grade->addWidget(edtobservacao.last(), l++, 1, 1, 3);
    }
    {
        auto* linha = new QHBoxLayout;
        for (int i = 1; i <= 12; ++i) {
            // Twelve term fields, edtdias_01 to edtdias_12, stored at indexes 0 to 11.
            // mostrarPedido matches them by index with the order's terms.
            edtdias << somenteLeitura(QStringLiteral("edtdias_%1").arg(i, 2, 10, QLatin1Char('0')), 42);
            linha->addWidget(edtdias.last());
        }
        edtlote = somenteLeitura(QStringLiteral("edtlote"), 80);
        edttotal_produto = somenteLeitura(QStringLiteral("edttotal_produto"), 110);
        edttotal = somenteLeitura(QStringLiteral("edttotal"), 110);
        linha->addWidget(rotulo(QStringLiteral("N° Lote")));
        linha->addWidget(edtlote);
        linha->addWidget(rotulo(QStringLiteral("R$ Produtos")));
        linha->addWidget(edttotal_produto);
        linha->addWidget(rotulo(QStringLiteral("R$ Total")));
        linha->addWidget(edttotal);
        linha->addStretch();
        grade->addWidget(rotulo(QStringLiteral("Prazos")), l, 0);
        grade->addLayout(linha, l++, 1, 1, 3);
    }

    // The columns must keep the order of the text list built in carregarPedido, which fills cells
    // by position. A column added here needs its text at the same place there, and the right
    // alignment from index 5 on checked again.
    dbgrid = new QTableWidget(0, 10, this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setHorizontalHeaderLabels({QStringLiteral("Referência"), QStringLiteral("Descrição do Produto"),
                                       QStringLiteral("UN"), QStringLiteral("Código"), QStringLiteral("Descrição da Cor"),
                                       QStringLiteral("Lote"), QStringLiteral("Qtde"), QStringLiteral("Valor"),
                                       QStringLiteral("Total"), QStringLiteral("Baixado")});
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid->setFocusPolicy(Qt::NoFocus);
    dbgrid->verticalHeader()->hide();
    dbgrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dbgrid->setMinimumHeight(160);
    raiz->addWidget(dbgrid, 1);

    auto* baixo = new QGroupBox(this);
    auto* gb = new QGridLayout(baixo);
    edtemissao_duplicata = new QLineEdit(this);
    edtemissao_duplicata->setObjectName(QStringLiteral("edtemissao_duplicata"));
    // The mask keeps the slashes in the text, so an untouched field reads "//" and not an empty
    // string. Test the parsed date, not isEmpty, to find out whether something was typed.
    edtemissao_duplicata->setInputMask(QStringLiteral("99/99/9999;_"));
    edtemissao_duplicata->setMaximumWidth(100);
    edtnumero_nota_fiscal = new QLineEdit(this);
    edtnumero_nota_fiscal->setObjectName(QStringLiteral("edtnumero_nota_fiscal"));
    edtnumero_nota_fiscal->setMaximumWidth(90);
    btnnota_fiscal = botaoPesquisa(QStringLiteral("btnnota_fiscal"));
    edtinstituicao = new QLineEdit(this);
    edtinstituicao->setObjectName(QStringLiteral("edtinstituicao"));
    edtinstituicao->setMaximumWidth(80);
    btninstituicao = botaoPesquisa(QStringLiteral("btninstituicao"));
    edtnome_instituicao = somenteLeitura(QStringLiteral("edtnome_instituicao"));
    edttaxa_juros = new QLineEdit(this);
    edttaxa_juros->setObjectName(QStringLiteral("edttaxa_juros"));
    edttaxa_juros->setMaximumWidth(80);
    edttaxa_juros->setAlignment(Qt::AlignRight);
    gb->addWidget(rotulo(QStringLiteral("Emissão Duplicata")), 0, 0);
    gb->addWidget(rotulo(QStringLiteral("Nº Nota Fiscal")), 0, 1);
    gb->addWidget(rotulo(QStringLiteral("Instituição")), 0, 3);
    gb->addWidget(rotulo(QStringLiteral("Nome da Institução Financeira ( Banco / Factoring )")), 0, 5);
    gb->addWidget(rotulo(QStringLiteral("Taxa Juros")), 0, 6);
    gb->addWidget(edtemissao_duplicata, 1, 0);
    gb->addWidget(edtnumero_nota_fiscal, 1, 1);
    gb->addWidget(btnnota_fiscal, 1, 2);
    gb->addWidget(edtinstituicao, 1, 3);
    gb->addWidget(btninstituicao, 1, 4);
    gb->addWidget(edtnome_instituicao, 1, 5);
    gb->addWidget(edttaxa_juros, 1, 6);
    gb->setColumnStretch(5, 1);
    raiz->addWidget(baixo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // In a dialog, Enter in a field would press an auto-default button; switching that off
        // leaves Enter to the key bindings.
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btnGravar = botao(QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnImprimir = botao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"));
    btnEstorno = botao(QStringLiteral("Estorno"), QStringLiteral("btnEstorno"));
    btnlimpar = botao(QStringLiteral("&Limpar"), QStringLiteral("btnlimpar"));
    btnSair = botao(QStringLiteral("&Sair"), QStringLiteral("btnSair"));
    raiz->addLayout(botoes);
    // The chain follows the order in which the data depend on each other: the order comes before
    // the invoice, which is compared with its customer, and the institution before the rate, which
    // conferirInstituicao fills in.
    setTabOrder(edtnumero, edtemissao_duplicata);
    setTabOrder(edtemissao_duplicata, edtnumero_nota_fiscal);
    setTabOrder(edtnumero_nota_fiscal, edtinstituicao);
    setTabOrder(edtinstituicao, edttaxa_juros);
    setTabOrder(edttaxa_juros, btnGravar);

    declareAction(QStringLiteral("gravar"),
                  {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true, {}});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { btnImprimirClick(); }, btnImprimir});
    declareAction(QStringLiteral("estorno"), {[this](ui::Trigger) { btnEstornoClick(); }, btnEstorno});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      },
                      false, {}});

    // The screen reaches its lookups through these callable members. Whatever is assigned must
    // answer 0 when nothing was chosen, because the callers below accept only numbers above 0.
    pesquisarPedido = [this] {
        return pesquisarCodigoDesconto(QStringLiteral("Tfrmcons_pedido_venda"), QStringLiteral("IDXEMISSAO_PEDIDO_VENDA"),
                                       QString(), QStringLiteral("s"), QString(), windowTitle());
    };
    pesquisarNotaFiscal = [this] {
        return pesquisarCodigoDesconto(QStringLiteral("Tfrmcons_nota_fiscal_venda"),
                                       QStringLiteral("IDXEMISSAO_NOTA_FISCAL"), QString(), QStringLiteral("s"),
                                       QString(), windowTitle());
    };
    // Unlike the other two lookups, this one starts from a text, the institution name now on
    // screen, and passes a second index besides the name index.
    pesquisarInstituicao = [this](const QString& nome) {
        return pesquisarCodigoDesconto(QStringLiteral("Tfrmcons_fornecedor"), QStringLiteral("IDXNOME_FORNECEDOR"),
                                       QStringLiteral("IDXFANTASIA_FORNECEDOR"), QStringLiteral("n"), nome,
                                       windowTitle());
    };
    // The grid lives on the stack and execDialog returns once it is closed, so the caller goes on
    // only after the instalments were dealt with. The active title is a global that screens such
    // as this one write on creation, hence it is set again afterwards.
    abrirVencimentos = [this](const DocumentoTitulos& doc) {
        Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira grade(doc, this);
        ui::dialogService().execDialog(grade);
        TituloTelaAtiva = windowTitle();
    };
    // Calls the print screen's button handler on a temporary that is gone at the end of the
    // statement. No argument names the document, so the globals from definirChaveTitulos must
    // already be set.
    imprimirDuplicatas = [this] { Tfrmimprimir_dos_cliente(this).btnduplicataClick(); };

    // Shared by the button and F4. Setting the text sends no FocusOut, so the order has to be
    // loaded explicitly; a cancelled lookup keeps what was typed. Either way the focus ends in the
    // number field.
    const auto abrirPedido = [this] {
        if (const int n = pesquisarPedido(); n > 0) {
            edtnumero->setText(QString::number(n));
            carregarPedido();
        }
        edtnumero->setFocus(Qt::OtherFocusReason);
    };
    connect(btnpedido, &QToolButton::clicked, this, abrirPedido);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, abrirPedido, false, edtnumero});
    // An invoice can be judged only against the customer of a loaded order, so without one the
    // user is sent back to the order number before any lookup opens.
    const auto abrirNota = [this] {
        if (!pedido_) {
            MensagemAtencao(MensagemPedidoDescontadoInexistente);
            edtnumero->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (const int n = pesquisarNotaFiscal(); n > 0) {
            edtnumero_nota_fiscal->setText(QString::number(n));
            conferirNotaFiscal();
        }
        edtnumero_nota_fiscal->setFocus(Qt::OtherFocusReason);
    };
    connect(btnnota_fiscal, &QToolButton::clicked, this, abrirNota);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, abrirNota, false, edtnumero_nota_fiscal});
    // Enter in the invoice field checks the invoice, then moves on.
    keys().addAction({Qt::Key_Return, Qt::NoModifier,
                      [this] {
                          // conferirNotaFiscal may show a message, so the focus is looked at again
                          // before moving on; if it has gone to another field, it is not pushed
                          // one further.
                          conferirNotaFiscal();
                          if (edtnumero_nota_fiscal->hasFocus())
                              keys().moveFocus(true);
                      },
                      false, edtnumero_nota_fiscal});
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so the same
    // handler is bound to both. A change to one has to be made in the other.
    keys().addAction({Qt::Key_Enter, Qt::NoModifier,
                      [this] {
                          conferirNotaFiscal();
                          if (edtnumero_nota_fiscal->hasFocus())
                              keys().moveFocus(true);
                      },
                      false, edtnumero_nota_fiscal});
    // conferirInstituicao is called here for the same reason as in abrirPedido: a text set by code
    // does not trigger the check made on leaving the field.
    const auto abrirInstituicao = [this] {
        if (const int n = pesquisarInstituicao(edtnome_instituicao->text()); n > 0) {
            edtinstituicao->setText(QString::number(n));
            conferirInstituicao();
        }
        edtinstituicao->setFocus(Qt::OtherFocusReason);
    };
    connect(btninstituicao, &QToolButton::clicked, this, abrirInstituicao);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, abrirInstituicao, false, edtinstituicao});
    // Institutions are kept among the suppliers: the lookup uses the supplier search, and F3 opens
    // the supplier form.
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), nullptr, true);
                      },
                      false, edtinstituicao});
    // These three fields are checked when the user leaves them. The invoice field is not among
    // them; its check runs on Enter and after its lookup.
    for (QLineEdit* e : {edtnumero, edtinstituicao, edttaxa_juros})
        e->installEventFilter(this);
    resize(1100, 700);
}

// Each showing starts from an empty screen, with the focus in the order number.
void Tfrmmov_pedido_venda_duplicata_descontada::screenShown()
{
    btnlimparClick();
}

// Checks a field's content when the user leaves it. The event is still passed to the base class,
// whose answer is returned, so the field handles its own loss of focus as usual.
bool Tfrmmov_pedido_venda_duplicata_descontada::eventFilter(QObject* objeto, QEvent* evento)
{
    // While carregando_ is set the fields are being filled by code, and a focus change in that
    // time must not start another read.
    if (evento->type() == QEvent::FocusOut && !carregando_) {
        // A lookup or a message takes the focus away for a while only.
        if (ui::focusMovedByUser(evento)) {
            // A blank rate is let through on leaving the field, so the user can move around
            // freely; saving reads the rate in every case.
            if (objeto == edtnumero)
                carregarPedido();
            else if (objeto == edtinstituicao)
                conferirInstituicao();
            else if (objeto == edttaxa_juros && !edttaxa_juros->text().trimmed().isEmpty())
                taxaJurosDigitada();
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

int Tfrmmov_pedido_venda_duplicata_descontada::numeroDigitado() const { return inteiroDesconto(edtnumero); }

// Answers the rate rounded to two decimals, or nothing after a refusal, in which case the caller
// must stop. The field is rewritten with the rounded value: a typed rate of 1.125 is shown and
// stored as 1.13.
std::optional<double> Tfrmmov_pedido_venda_duplicata_descontada::taxaJurosDigitada()
{
    // One reading for what the field shows and what is stored; a rate that
    // does not read, or below 0, is told and typed again.
    const std::optional<double> taxa = NumeroNaoNegativo(edttaxa_juros->text(), QStringLiteral("Taxa Juros"));
    if (!taxa) {
        edttaxa_juros->setFocus(Qt::OtherFocusReason);
        edttaxa_juros->selectAll();
        return std::nullopt;
    }
    const double arredondada = os::roundHalfAway(*taxa, 2);
    edttaxa_juros->setText(valorDesconto(arredondada, "0.00"));
    return arredondada;
}

void Tfrmmov_pedido_venda_duplicata_descontada::btnlimparClick()
{
    // pedido_ must be emptied before mostrarPedido, which draws blanks only when there is no
    // order. The number field is cleared separately because mostrarPedido leaves it alone.
    pedido_.reset();
    edtnumero->clear();
    mostrarPedido();
    edtnumero->setFocus(Qt::OtherFocusReason);
}

// Reads the order typed in the number field with its items and shows both. Called on leaving the
// field and after the lookup; a number without an order empties the screen and is refused in the
// field.
void Tfrmmov_pedido_venda_duplicata_descontada::carregarPedido()
{
    const int numero = numeroDigitado();
    // Leaving the field with the same number does nothing. With order 120 loaded and an issue date
    // already typed, another read would put the stored values over what was typed. btnlimparClick
    // drops pedido_, after which the same number is read again.
    if (pedido_ && pedido_->numero == numero && numero > 0)
        return;
    // Stays open to the end of the method because the items are read through it after the order
    // itself.
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    pedido_ = numero > 0 ? LerPedidoDescontado(tr, numero) : std::nullopt;
    // Runs for a missing order too, so the previous order's data and item rows do not stay beside
    // a number they do not belong to.
    mostrarPedido();
    // A number the company has no order for is refused where it was typed.
    if (const QString texto = edtnumero->text().trimmed(); pedido_ || texto.isEmpty())
        EsquecerCodigoRecusado(edtnumero);
    else
        RecusarCodigoNoCampo(edtnumero, MensagemCodigoInexistente(QStringLiteral("Nº Pedido"), texto));
    if (pedido_) {
        const QList<ItemPedidoDescontado> itens = LerItensPedidoDescontado(tr, numero);
        // The rows must exist before setItem, which places a cell only inside the table's current
        // size.
        dbgrid->setRowCount(static_cast<int>(itens.size()));
        for (int i = 0; i < itens.size(); ++i) {
            const ItemPedidoDescontado& it = itens[i];
            // One text per column, in the order of the headers. Colour and lot codes of 0 mean
            // none and are left blank, while quantities and amounts are shown even when zero.
            const QStringList textos{it.referencia,
                                     it.descricao,
                                     it.unidade,
                                     it.cor > 0 ? QString::number(it.cor) : QString(),
                                     it.descricaoCor,
                                     it.lote > 0 ? QString::number(it.lote) : QString(),
                                     valorDesconto(it.quantidade, ",0.000"),
                                     valorDesconto(it.valor),
                                     valorDesconto(it.total),
                                     valorDesconto(it.baixado, ",0.000")};
            for (int c = 0; c < textos.size(); ++c) {
                auto* item = new QTableWidgetItem(textos[c]);
                // Columns 5 to 9 (lot, quantity, value, total and written-off quantity) are
                // aligned right, the texts before them left.
                if (c >= 5)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item, so it is not deleted here.
                dbgrid->setItem(i, c, item);
            }
        }
    }
    if (tr.isActive()) // nothing was read for an empty number
        tr.commit();
}

// Draws the fields from pedido_ and is the way both to show an order and to blank the screen. It
// overwrites the issue date, invoice, institution and rate typed by the user, so call it only when
// that input may be lost.
void Tfrmmov_pedido_venda_duplicata_descontada::mostrarPedido()
{
    carregando_ = true;
    // With no order a default one stands in, whose empty strings and invalid dates give empty
    // texts. Numbers would show as 0, which is why they are tested with tem.
    const PedidoDescontado p = pedido_.value_or(PedidoDescontado{});
    const bool tem = pedido_.has_value();
    // A code of 0 means not filled in and is shown as blank.
    const auto codigo = [tem](int c) { return tem && c > 0 ? QString::number(c) : QString(); };
    edtemissao->setText(p.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    edtcontato->setText(p.contato);
    edtnumero_pedido->setText(p.numeroPedido);
    edtcliente->setText(codigo(p.cliente));
    edtnome_cliente->setText(p.nomeCliente);
    edtendereco->setText(p.endereco);
    edtcidade->setText(p.cidade);
    edtfone->setText(p.fone);
    edtrepresentante->setText(codigo(p.representante));
    edtnome_representante->setText(p.nomeRepresentante);
    edtinstrucao_cobranca->setText(codigo(p.instrucaoCobranca));
    edtdescricao_instrucao->setText(p.descricaoInstrucao);
    // value(i) answers a default element past the end, so an order with fewer remarks or terms
    // than fields needs no bounds check. A missing remark shows blank, a missing term shows 0.
    for (int i = 0; i < edtobservacao.size(); ++i)
        edtobservacao[i]->setText(p.observacoes.value(i));
    for (int i = 0; i < edtdias.size(); ++i)
        edtdias[i]->setText(tem ? QString::number(p.dias.value(i)) : QString());
    edtlote->setText(codigo(p.lote));
    edttotal_produto->setText(tem ? valorDesconto(p.totalProduto) : QString());
    edttotal->setText(tem ? valorDesconto(p.total) : QString());
    if (!tem)
        dbgrid->setRowCount(0);
    edtemissao_duplicata->setText(p.emissaoDuplicata.toString(QStringLiteral("dd/MM/yyyy")));
    // Remembers the series stored with the order's invoice; 0 says there is none. If the order
    // carries series 2 and the company now uses 3, saving it again without a new check keeps 2.
    serieNotaPedido_ = p.numeroNota > 0 ? p.serieNota : 0;
    edtnumero_nota_fiscal->setText(codigo(p.numeroNota));
    edtinstituicao->setText(codigo(p.instituicao));
    edtnome_instituicao->setText(p.nomeInstituicao);
    // A stored rate of 0 is shown as a blank field, not as 0.00.
    edttaxa_juros->setText(tem && p.taxaJuros != 0 ? valorDesconto(p.taxaJuros, "0.00") : QString());
    carregando_ = false;
}

// Number and series are cleared together; a series left behind would be saved with the next
// invoice number typed.
void Tfrmmov_pedido_venda_duplicata_descontada::limparNota()
{
    serieNotaPedido_ = 0;
    edtnumero_nota_fiscal->clear();
}

// Accepts the typed invoice only if it exists under the company's series and belongs to the
// order's customer. An unknown number is cleared without a message, another customer's with one.
// The series is remembered on acceptance, so serieNotaPedido_ and the field describe the same
// invoice.
void Tfrmmov_pedido_venda_duplicata_descontada::conferirNotaFiscal()
{
    const int numero = inteiroDesconto(edtnumero_nota_fiscal);
    if (!pedido_ || numero <= 0) {
        limparNota();
        return;
    }
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    const auto cliente = ClienteNotaPedidoDescontado(tr, serieNota_, numero);
    // The transaction ends before any message, so none stays open while the user reads it.
    tr.commit();
    if (!cliente) {
        limparNota();
    } else if (*cliente != pedido_->cliente) {
        limparNota();
        MensagemAtencao(MensagemNotaOutroCliente(numero, pedido_->nomeCliente));
        edtnumero_nota_fiscal->setFocus(Qt::OtherFocusReason);
    } else {
        serieNotaPedido_ = serieNota_;
        // Writing the parsed number back removes spaces and leading zeros: "00123" becomes "123".
        edtnumero_nota_fiscal->setText(QString::number(numero));
    }
}

// Shows the institution's name and proposes its rate. Each run replaces the rate on screen, so a
// different rate has to be typed after the institution is settled. An unknown code clears the name
// and sets the rate to 0.00.
void Tfrmmov_pedido_venda_duplicata_descontada::conferirInstituicao()
{
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    const auto i = LerInstituicaoFinanceira(tr, inteiroDesconto(edtinstituicao));
    tr.commit();
    carregando_ = true;
    if (i) {
        edtinstituicao->setText(QString::number(i->codigo));
        edtnome_instituicao->setText(i->nome);
        edttaxa_juros->setText(valorDesconto(i->taxaJuros, "0.00"));
    } else {
        edtnome_instituicao->clear();
        edttaxa_juros->setText(valorDesconto(0, "0.00"));
    }
    carregando_ = false;
    // Hands the outcome to the shared code check: the name when the institution was found, nothing
    // when it was not.
    CodigoDigitadoNoCampo(edtinstituicao, nullptr, QStringLiteral("Instituição"),
                          i ? std::optional<QString>(i->nome) : std::nullopt);
}

// Translates the field name carried by a refused save into the widget to correct. An unknown or
// empty name falls to the order number. The names must match the ones ErroDuplicataDescontada is
// raised with.
bool Tfrmmov_pedido_venda_duplicata_descontada::focarCampoRecusa(const QString& campo)
{
    QLineEdit* foco = campo == QLatin1String("emissao")       ? edtemissao_duplicata
                      : campo == QLatin1String("nota")        ? edtnumero_nota_fiscal
                      : campo == QLatin1String("instituicao") ? edtinstituicao
                      : campo == QLatin1String("taxa")        ? edttaxa_juros
                                                              : edtnumero;
    foco->setFocus(Qt::OtherFocusReason);
    return true;
}

// Puts the order's title key in the globals used for printing. The method is const because it
// changes those globals and no member.
void Tfrmmov_pedido_venda_duplicata_descontada::definirChaveTitulos(const PedidoDescontado& p) const
{
    TipoDocumento = DocumentoPedidoDescontado;
    ClienteAtual = p.cliente;
    NumeroDocumento = p.numero;
    // The titles carry a fixed series 1, unrelated to the invoice series. btnGravarClick gives the
    // grid the same value as a number; the two must stay equal, or printing would look for a
    // different document than the one just stored.
    SerieDocumento = QStringLiteral("1");
}

// Stores the discount data, then leads on to the instalment grid and the print question. Each
// refusal ends the method before the next step, so the grid opens only for an order that was
// stored and read back.
void Tfrmmov_pedido_venda_duplicata_descontada::btnGravarClick()
{
    if (!SemCodigoRecusado(*this))
        return;
    if (!pedido_) {
        MensagemAtencao(MensagemPedidoDescontadoInexistente);
        edtnumero->setFocus(Qt::OtherFocusReason);
        return;
    }
    PedidoGravacaoDesconto p;
    p.pedido = pedido_->numero;
    // An unfinished or impossible date, such as one on 31/02, becomes an invalid QDate and is
    // handed on like that. A refusal that names "emissao" brings the focus back to this field.
    p.emissao = QDate::fromString(edtemissao_duplicata->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    p.numeroNota = inteiroDesconto(edtnumero_nota_fiscal);
    // The series belonging to the invoice comes first: the one stored with the order or set by
    // conferirNotaFiscal. With 0 there, the company's series is used.
    p.serieNota = serieNotaPedido_ > 0 ? serieNotaPedido_ : serieNota_;
    p.instituicao = inteiroDesconto(edtinstituicao);
    // Read last because it can show a message and move the focus itself; nothing has been stored
    // at this point.
    const std::optional<double> taxa = taxaJurosDigitada();
    if (!taxa)
        return;
    p.taxaJuros = *taxa;
    // The first lambda does the storing inside the transaction it is given, the second reacts to a
    // refusal. Only ErroDuplicataDescontada names a field; for other errors the cast gives null
    // and the focus goes to the order number.
    const auto r = OperarReceber([&](db::Transaction& tr) { return GravarDuplicataDescontada(tr, p); },
                                 [this](const ErroReceber& e) {
                                     const auto* d = dynamic_cast<const ErroDuplicataDescontada*>(&e);
                                     focarCampoRecusa(d ? d->campo() : QString());
                                 });
    if (!r)
        return;
    // Reached only after a successful operation, with the logs taken from its result.
    GravarLogsReceber(*r);

    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    // The order is read again so that the screen and the grid work with what the database now
    // holds rather than with the typed values. If it is no longer found, the method ends without
    // opening the grid.
    pedido_ = LerPedidoDescontado(tr, p.pedido);
    tr.commit();
    if (!pedido_)
        return;
    mostrarPedido();
    const PedidoDescontado& pedido = *pedido_;
    definirChaveTitulos(pedido);
    SequenciaDocumento = 1;
    // Describes the order to the instalment grid. Type, customer, number and series repeat the key
    // set by definirChaveTitulos, so a change to one has to be made in both.
    DocumentoTitulos doc;
    doc.tipoDocumento = DocumentoPedidoDescontado;
    doc.cliente = pedido.cliente;
    doc.numero = pedido.numero;
    doc.serie = 1;
    doc.representante = pedido.representante;
    doc.valorDocumento = pedido.total;
    doc.emissao = pedido.emissaoDuplicata;
    doc.planoContas = pedido.planoContas;
    // The titles' initial situation comes from the company parameter for discounted titles, not
    // from the order.
    doc.situacaoTitulo = ParsisEmpresaAtual().inteiro(parsis::Coluna::SITUACAO_TITULO_DESCONTO_TITULO);
    // Order 120 gives the reference "PV 120". The remark below is filled only when the order has
    // an invoice.
    doc.referencia = QStringLiteral("PV %1").arg(pedido.numero);
    doc.observacao =
        pedido.numeroNota > 0 ? QStringLiteral("REFERENTE A NOTA FISCAL Nº %1").arg(pedido.numeroNota) : QString();
    doc.tipoComissao = pedido.tipoComissao;
    // The grid stores a row again with the document's commission: the
    // order's COMISSAO_REAL, so a title stored there keeps what it was given.
    doc.comissao = ComissaoRealDuplicataDescontada(pedido.comissao, pedido.totalProduto, pedido.total);
    doc.instituicaoFinanceira = pedido.instituicao;
    doc.taxaJurosInstituicao = pedido.taxaJuros;
    abrirVencimentos(doc);
    // Follows directly on the grid's closing and still asks before printing. It reads the order
    // again by the number in the field.
    btnImprimirClick();
}

// Prints the trade bills of the typed order after a confirmation. It reads the order from the
// database instead of using pedido_, so what it prints does not depend on an order being shown.
void Tfrmmov_pedido_venda_duplicata_descontada::btnImprimirClick()
{
    if (!SemCodigoRecusado(*this))
        return;
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    const auto p = LerPedidoDescontado(tr, numeroDigitado());
    tr.commit();
    if (!p) {
        MensagemAtencao(MensagemPedidoDescontadoInexistente);
        edtnumero->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Imprimir as Duplicatas ? ")))
        return;
    // Set right before printing because the print call takes no argument; an earlier screen may
    // have left another document in the globals.
    definirChaveTitulos(*p);
    imprimirDuplicatas();
    TituloTelaAtiva = windowTitle();
}

// Reverses the order's trade bills after checking that this is allowed and asking the user. The
// wording of the question, and whether a password is needed, depend on the payments already made.
void Tfrmmov_pedido_venda_duplicata_descontada::btnEstornoClick()
{
    if (!SemCodigoRecusado(*this))
        return;
    const int numero = numeroDigitado();
    QString recusa;
    int pagamentos = 0;
    // Declared outside the block so that the results outlive the transaction. Order, refusal and
    // payment count are read together, and the transaction is over before the first dialog
    // appears.
    std::optional<PedidoDescontado> p;
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        p = LerPedidoDescontado(tr, numero);
        if (p) {
            recusa = RecusaEstornoDuplicataDescontada(tr, p->cliente, p->numero);
            pagamentos = QuantidadePagamentosPedidoDescontado(tr, p->cliente, p->numero);
        }
        tr.commit();
    }
    if (!p) {
        MensagemAtencao(MensagemPedidoDescontadoInexistente);
        edtnumero->setFocus(Qt::OtherFocusReason);
        return;
    }
    definirChaveTitulos(*p);
    // An empty text means the reversal is allowed; otherwise it holds the reason to show, and no
    // question is asked.
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        return;
    }
    // Payments are undone only with the password deleting a paid title asks.
    const bool confirmou =
        pagamentos > 0
            ? Confirmar(QStringLiteral("O Pedido do Cliente possui Duplicatas que já foram Pagos Parcialmente ou "
                                       "Integralmente.\rDesejas Realmente Estornar o Pedido do Cliente e seus "
                                       "Pagamentos ?"))
                  && SenhaExclusaoTitulo()
            : Confirmar(QStringLiteral("Desejas Realmente Estornar as Duplicatas do Pedido do Cliente ?"));
    // With payments, the password is asked only after a yes, since && stops at a no. The count
    // goes along to the reversal, so the operation receives the number on which the user's
    // confirmation was based.
    if (confirmou) {
        if (const auto r = OperarReceber([&](db::Transaction& tr) { return EstornarDuplicataDescontada(tr, numero, pagamentos); }))
            GravarLogsReceber(*r);
    }
    // Runs after a no as well, so the screen ends empty once the question was answered.
    btnlimparClick();
}
