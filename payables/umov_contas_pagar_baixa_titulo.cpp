/*
 * Pays one payable title: shows its data, its payments and their cheques, and lets the user add,
 * change or reverse a payment in a row of editor fields. The key comes from the document globals
 * when the screen is shown; carregar reads the title into titulo_ and itens_ and ends in novoItem,
 * which empties the editing state. editarItem fills anterior_, and that alone decides whether
 * postarItem changes a payment or adds one, and what estornar reverses. Leaving a field checks it
 * and may set motivo_ and adiantamento_, which postarItem stores with the payment before
 * reloading.
 */
#include "payables/umov_contas_pagar_baixa_titulo.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "treasury/baixa_pagar.h"
#include "payables/lista_pagar.h"
#include "payables/operacao_pagar.h"
#include "payables/umov_adiantamento_pagamento.h"
#include "payables/uselecao_contas_pagar_valor_maior_saldo.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/data_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// An invalid date becomes empty text, so a title or cheque without a date shows a blank instead of
// a wrong one.
QString dataItemPagar(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// The text has to match dd/MM/yyyy; anything else gives an invalid QDate, which itemDigitado
// passes on for ConferirItemPagar to judge.
QDate lerDataItemPagar(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }
QString valorItemPagar(double v) { return os::formatNumber(v, 2); }
// The leading "0" lets an empty field read as 0, and "12" becomes "012", which is 12. Text that is
// not a number also gives 0, which descricaoConta and descricaoForma treat as no code.
int codigoItemPagar(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }

// The row has to exist already, so callers size the grid or insert the row first. Values go in by
// position, so their order must follow the grid's headers. The grid owns the items created here.
void preencherLinhaItemPagar(QTableWidget* grade, int linha, const QStringList& valores, const QColor& cor = Qt::black)
{
    for (int c = 0; c < valores.size(); ++c) {
        auto* item = new QTableWidgetItem(valores[c]);
        item->setForeground(cor);
        grade->setItem(linha, c, item);
    }
}

// Identifies the payment in the history: item 2 adds " / 2 R$ " and the amount with two decimals
// after the title's own reference.
QString referenciaLogItemPagar(const ChaveTituloPagar& c, int item, double valor)
{
    return ReferenciaLogTituloPagar(c) + QStringLiteral(" / %1 R$ %2").arg(item).arg(valorItemPagar(valor));
}

} // namespace

Tfrmmov_contas_pagar_baixa_titulo::Tfrmmov_contas_pagar_baixa_titulo(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_baixa_titulo"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_baixa_titulo"));
    setWindowTitle(QStringLiteral("Baixa dos Títulos a Pagar..."));
    TituloTelaAtiva = windowTitle();
    auto* layout = new QVBoxLayout(this);
    auto* cab = new QGridLayout();
    // The widths passed below add up in runs of 8, matching the 8 given here: 4+2+2, then eight
    // single fields, then 4+1+3. A field made wider has to be balanced within its run.
    CabecalhoReceber cabecalho(this, cab, 8);
    auto campo = [&](const QString& rotulo, const QString& nome, int largura = 1) {
        return cabecalho.campo(rotulo, nome, largura);
    };
    edtnome_fornecedor = campo(QStringLiteral("Razão Social / Nome do Fornecedor"), QStringLiteral("edtnome_fornecedor"), 4);
    edtendereco = campo(QStringLiteral("Endereço"), QStringLiteral("edtendereco"), 2);
    edtcidade = campo(QStringLiteral("Cidade"), QStringLiteral("edtcidade"), 2);
    edtemissao = campo(QStringLiteral("Emissão"), QStringLiteral("edtemissao"));
    edtvencimento = campo(QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"));
    edtdocumento = campo(QStringLiteral("Doc"), QStringLiteral("edtdocumento"));
    edtnumero = campo(QStringLiteral("Número"), QStringLiteral("edtnumero"));
    edtparcela = campo(QStringLiteral("Parcela"), QStringLiteral("edtparcela"));
    edtvalor_titulo = campo(QStringLiteral("Valor Título"), QStringLiteral("edtvalor_titulo"));
    edtvalor_pago = campo(QStringLiteral("Valor Pago"), QStringLiteral("edtvalor_pago"));
    edtsaldo_titulo = campo(QStringLiteral("Saldo Título"), QStringLiteral("edtsaldo_titulo"));
    edtreferencia = campo(QStringLiteral("Referência"), QStringLiteral("edtreferencia"), 4);
    edtplano_contas = campo(QStringLiteral("Plano Contas"), QStringLiteral("edtplano_contas"));
    edtdescricao_plano_contas =
        campo(QStringLiteral("Descrição do Plano de Contas"), QStringLiteral("edtdescricao_plano_contas"), 3);
    edtcentro_custo = campo(QStringLiteral("Centro Custo"), QStringLiteral("edtcentro_custo"));
    edtdescricao_centro_custo =
        campo(QStringLiteral("Descrição do Centro de Custo"), QStringLiteral("edtdescricao_centro_custo"), 3);
    for (QLineEdit* e : {edtvalor_titulo, edtvalor_pago, edtsaldo_titulo})
        e->setAlignment(Qt::AlignRight);
    layout->addLayout(cab);

    // The nine headers match, in order, the nine values carregar writes for each payment. Grid row
    // i is itens_[i], which the click, tooltip and Enter handlers rely on, so the grid must not be
    // sorted on its own.
    dbpagar = GradeLeituraReceber(this, this, QStringLiteral("dbpagar"),
                                  {QStringLiteral("Item"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                   QStringLiteral("Juros"), QStringLiteral("Desconto"), QStringLiteral("Conta"),
                                   QStringLiteral("Descrição da Conta"), QStringLiteral("F.P."),
                                   QStringLiteral("Forma de Pagamento")},
                                  {40, 80, 95, 80, 80, 50, 220, 40, 220});
    connect(dbpagar, &QTableWidget::cellClicked, this, [this](int r, int) { editarItem(r); });
    // The row can be -1 when no cell is current, and it can change while carregar resizes the
    // grid, hence the check against itens_ before indexing.
    connect(dbpagar, &QTableWidget::currentCellChanged, this, [this](int r) {
        // The reason an excess was kept in the title.
        const QString motivo = r >= 0 && r < itens_.size() ? itens_[r].motivoValorMaior : QString();
        dbpagar->setToolTip(motivo.isEmpty() ? QString() : QStringLiteral("Difereça do Valor: ") + motivo);
    });
    layout->addWidget(dbpagar, 1);

    // These are the addresses of the member pointers, not the fields themselves: nothing else here
    // creates the fields, and EditorPagamentoTituloEmLinha receives the addresses to fill in. The
    // key bindings further down use edtforma_pagamento and edtvalor, so they must stay after that
    // call. The null slot has no field on this screen.
    editor_ = {&edtdata, &edtvalor, &edtjuros, &edtdesconto, nullptr, &edtconta, &edtdescricao_conta,
               &edtforma_pagamento, &edtdescricao_forma_pagamento};
    // The same handlers are kept in saidas_ because novoItem, editarItem and gravarDigitado hand
    // them on again with the editor. The result of saiuConta and saiuFormaPagamento is dropped
    // here; Enter in "F.P." calls the latter directly to use it.
    saidas_ = {[this] { saiuData(); }, [this] { saiuValor(); }, [this] { saiuDesconto(); }, [this] { saiuConta(); },
               [this] { saiuFormaPagamento(); }};
    EditorPagamentoTituloEmLinha(this, layout, editor_, saidas_);

    auto* grades = new QHBoxLayout();
    dbcheque_emitido = GradeEmGrupoReceber(
        this, grades, QStringLiteral("Cheques Emitidos"), QStringLiteral("dbcheque_emitido"),
        {QStringLiteral("Item"), QStringLiteral("Conta"), QStringLiteral("Descrição da Conta"), QStringLiteral("Nº Cheque"),
         QStringLiteral("Emissão"), QStringLiteral("Vencto"), QStringLiteral("Valor"), QStringLiteral("Observação")});
    // The ten headers follow the first ten columns of the cheque query in carregar; its eleventh,
    // the status, only chooses the colour.
    dbcheque_recebido = GradeEmGrupoReceber(
        this, grades, QStringLiteral("Cheques de Terceiros"), QStringLiteral("dbcheque_recebido"),
        {QStringLiteral("Item"), QStringLiteral("N° Cheque Recebido"), QStringLiteral("Banco"),
         QStringLiteral("Nome do Banco"), QStringLiteral("Agência"), QStringLiteral("Nº Conta"), QStringLiteral("Nº Cheque"),
         QStringLiteral("Vencto"), QStringLiteral("Valor"), QStringLiteral("Razão Social / Nome do Títular")});
    layout->addLayout(grades);

    const RodapeObservacao rodape = RodapeObservacaoReceber(this, layout, 240,
                                                            {{QStringLiteral("&Gravar"), QStringLiteral("btnGravar")},
                                                             {QStringLiteral("&Estorno"), QStringLiteral("btnEstorno")},
                                                             {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                                             {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    edtobservacao = rodape.observacao;
    // The title's whole remark (an expense's reaches the column's width) is shown and kept.
    LimitarAoTamanhoColuna(edtobservacao, QStringLiteral("PAGAR"), QStringLiteral("OBSERVACAO"));
    edtobservacao->installEventFilter(this);
    // The indexes follow the order of the button list given to RodapeObservacaoReceber, so a
    // button added in the middle shifts the ones after it.
    btnGravar = rodape.botoes[0];
    btnEstorno = rodape.botoes[1];
    btnlimpar = rodape.botoes[2];
    btnSair = rodape.botoes[3];
    // The save leaves the field being typed in first: what it refuses stops the save.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, 0, false, true});
    connect(btnEstorno, &QPushButton::clicked, this, &Tfrmmov_contas_pagar_baixa_titulo::estornar);
    // "&Limpar" only abandons the payment being typed: novoItem leaves the title and a remark
    // still being edited alone.
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_contas_pagar_baixa_titulo::novoItem);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // Enter in "F.P." stores the item; in "Valor" without amount or discount it
    // goes to "&Gravar"; in the grid it takes the stored item to change it.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // A refused form of payment stops here, so nothing is posted. Otherwise the focus returns
        // to the date whether the payment was stored or refused, because postarItem leaves the
        // editor reset for a new one in both cases.
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              if (!saiuFormaPagamento())
                                  return;
                              postarItem();
                              edtdata->setFocus();
                          },
                          false, edtforma_pagamento});
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              // Leaving the field reads the amount (and asks about an excess).
                              if (os::parseNumber(edtvalor->text()) <= 0 && os::parseNumber(edtdesconto->text()) <= 0)
                                  btnGravar->setFocus();
                              else
                                  keys().moveFocus(true);
                          },
                          false, edtvalor});
        // With no current row editarItem receives -1 and changes nothing; the focus still moves to
        // the date.
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              editarItem(dbpagar->currentRow());
                              edtdata->setFocus();
                          },
                          false, dbpagar});
    }
    TeclasTelaTitulo(this, [this] { estornar(); }, {});
    resize(1150, 660);
}

// The company parameters are opened before ParametroAtivo consults them, and the key is copied
// before carregar, which reads only chave_.
void Tfrmmov_contas_pagar_baixa_titulo::screenShown()
{
    AbrirParametrosEmpresa();
    const bool centroCusto = ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
    edtcentro_custo->setVisible(centroCusto);
    edtdescricao_centro_custo->setVisible(centroCusto);
    // The key is copied once from the globals. Registers opened from this screen may change those
    // globals, and every later reload, save and reversal still has to address this title.
    chave_ = {TipoDocumento, FornecedorAtual, NumeroDocumento, SerieDocumento, SequenciaDocumento};
    AbrirBarraProgresso(0, QStringLiteral("Comunicando com o Servidor. Aguarde..."), true);
    carregar();
    FecharBarraProgresso();
    // The remark is filled here and not in carregar, because carregar runs again after each
    // payment stored or reversed and would wipe a remark the user is still typing.
    if (carregado_)
        edtobservacao->setText(titulo_.observacao);
    else
        QTimer::singleShot(0, this, &QWidget::close); // closing inside the show leaves the modal loop running
}

// Returns the account's name, or empty text both for no code and for a code not found; saiuConta
// and postarItem take the empty text as an account to refuse.
QString Tfrmmov_contas_pagar_baixa_titulo::descricaoConta(int conta)
{
    // An empty field reads nothing (a transaction never started is not committed).
    if (conta <= 0)
        return {};
    db::Transaction tr(dm->Interbase);
    const auto c = conta > 0 ? BuscarCadastro(tr, CadastroContaCorrente(), conta) : std::nullopt;
    tr.commit();
    return c ? c->nome : QString();
}

// Works like descricaoConta, for the form of payment: empty text means there is none to accept.
QString Tfrmmov_contas_pagar_baixa_titulo::descricaoForma(int forma)
{
    if (forma <= 0)
        return {};
    db::Transaction tr(dm->Interbase);
    const auto f = forma > 0 ? BuscarCadastro(tr, cadastros::formaPagamento(), forma) : std::nullopt;
    tr.commit();
    return f ? f->nome : QString();
}

// Reads the title, its payments and their cheques in one transaction and rebuilds the screen from
// them. It ends in novoItem, so a payment being typed is dropped. It also runs after a store or
// reversal that failed, which brings the screen back to what the database holds.
void Tfrmmov_contas_pagar_baixa_titulo::carregar()
{
    db::Transaction tr(dm->Interbase);
    const auto t = LerTituloPagar(tr, chave_);
    carregado_ = t.has_value();
    // When the title is not found, the fields and grids stay as they were; carregado_ is what
    // tells screenShown to close and screenMayClose to let it.
    if (!t) {
        tr.commit();
        return;
    }
    titulo_ = *t;
    itens_ = LerItensPagar(tr, chave_);
    const EnderecoFornecedorPagar fornecedor = LerEnderecoFornecedorPagar(tr, chave_.fornecedor);
    edtnome_fornecedor->setText(fornecedor.nome);
    edtendereco->setText(fornecedor.endereco);
    edtcidade->setText(fornecedor.cidade);
    edtemissao->setText(dataItemPagar(titulo_.emissao));
    edtvencimento->setText(dataItemPagar(titulo_.vencimento));
    edtdocumento->setText(chave_.documento);
    edtnumero->setText(QString::number(chave_.numero));
    edtparcela->setText(QString::number(chave_.seq));
    edtvalor_titulo->setText(valorItemPagar(titulo_.valor));
    edtvalor_pago->setText(valorItemPagar(titulo_.valorPago));
    edtsaldo_titulo->setText(valorItemPagar(titulo_.saldo));
    edtreferencia->setText(titulo_.referencia);
    edtplano_contas->setText(titulo_.planoContas);
    // An empty chart-of-accounts code skips the lookup, and a code no longer registered shows a
    // blank description instead of failing.
    edtdescricao_plano_contas->setText(
        titulo_.planoContas.isEmpty()
            ? QString()
            : BuscarCadastroTexto(tr, cadastros::planoContas(), titulo_.planoContas).value_or(QString()));
    const auto centro = titulo_.centroCusto > 0 ? BuscarCadastro(tr, cadastros::centroCusto(), titulo_.centroCusto)
                                                : std::nullopt;
    edtcentro_custo->setText(titulo_.centroCusto > 0 ? QString::number(titulo_.centroCusto) : QString());
    edtdescricao_centro_custo->setText(centro ? centro->nome : QString());

    // itens_ has already been replaced, so a row change raised by this resize finds the new list.
    // The issued-cheque grid is emptied because the loop adds its rows one at a time.
    dbpagar->setRowCount(static_cast<int>(itens_.size()));
    dbcheque_emitido->setRowCount(0);
    for (int i = 0; i < itens_.size(); ++i) {
        const ItemPagar& it = itens_[i];
        const auto conta = BuscarCadastro(tr, CadastroContaCorrente(), it.conta);
        const auto forma = BuscarCadastro(tr, cadastros::formaPagamento(), it.formaPagamento);
        preencherLinhaItemPagar(dbpagar, i,
                       {QString::number(it.item), dataItemPagar(it.data), valorItemPagar(it.valor), valorItemPagar(it.juro),
                        valorItemPagar(it.desconto), QString::number(it.conta), conta ? conta->nome : QString(),
                        QString::number(it.formaPagamento), forma ? forma->nome : QString()});
        // Payments without an issued cheque add no row below, so a row number in the cheque grid
        // is not an index into itens_; its Item column tells which payment it belongs to.
        if (it.chequeEmitido <= 0)
            continue;
        db::Query c(tr, QStringLiteral("SELECT NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, OBSERVACAO FROM "
                                       "CHEQUE_EMITIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        c.setInt("EMPRESA", EmpresaAtual);
        c.setInt("NUMERO", it.chequeEmitido);
        c.open();
        const int r = dbcheque_emitido->rowCount();
        dbcheque_emitido->insertRow(r);
        // s and d test for an empty result first, because the row is added even when the cheque is
        // not found. It then shows the item and account, blanks for the cheque's own data and 0 as
        // the amount.
        const auto s = [&](const char* n) { return c.isEmpty() || c.field(n).isNull() ? QString() : c.field(n).asString(); };
        const auto d = [&](const char* n) {
            return c.isEmpty() || c.field(n).isNull() ? QString() : dataItemPagar(c.field(n).asDate());
        };
        preencherLinhaItemPagar(dbcheque_emitido, r,
                       {QString::number(it.item), QString::number(it.conta), conta ? conta->nome : QString(),
                        s("NUMERO_CHEQUE"), d("EMISSAO"), d("VENCIMENTO"),
                        valorItemPagar(c.isEmpty() || c.field("VALOR").isNull() ? 0.0 : c.field("VALOR").asDouble()),
                        s("OBSERVACAO")});
    }
    // The inner join leaves out a link whose cheque does not exist, while the left join keeps a
    // cheque whose bank is not registered, with a blank bank name. All six parts of the key are
    // matched, so another instalment's cheques cannot appear.
    db::Query ch(tr, QStringLiteral("SELECT I.ITEM, C.NUMERO, C.BANCO, B.NOME, C.AGENCIA, C.NUMERO_CONTA, "
                                    "C.NUMERO_CHEQUE, C.VENCIMENTO, C.VALOR, C.TITULAR, C.STATUS FROM "
                                    "IT_PAGAR_CHEQUE_RECEBIDO I JOIN CHEQUE_RECEBIDO C ON C.EMPRESA = I.EMPRESA AND "
                                    "C.NUMERO = I.CHEQUE_RECEBIDO LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO WHERE "
                                    "I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.FORNECEDOR = :FORNECEDOR "
                                    "AND I.NUMERO = :NUMERO AND I.SERIE = :SERIE AND I.SEQ = :SEQ ORDER BY I.ITEM"));
    VincularChaveTituloPagar(ch, chave_);
    ch.open();
    // A cheque that came back is drawn in red.
    PreencherGradeConsulta(ch, dbcheque_recebido, 10, 7, 8, [](const db::Query& q) {
        return q.field(10).asString() == QLatin1String("Devolvido") ? QColor(Qt::red) : QColor(Qt::black);
    });
    tr.commit();
    novoItem();
}

// Starts a new payment. Clearing anterior_ makes the next postarItem an inclusion; the reason and
// the advance go too, so that answers given for an abandoned amount do not reach the next payment.
void Tfrmmov_contas_pagar_baixa_titulo::novoItem()
{
    anterior_.reset();
    motivo_.clear();
    adiantamento_.reset();
    dbpagar->clearSelection();
    descontoAnterior_ = 0;
    // Proposes today's date and the open balance: a balance of 250.00 proposes 250.00, while one
    // of -10.00 proposes 0 because a negative amount is never offered.
    MostrarPagamentoNoEditor(editor_, {.data = HojeEstacao(), .valor = std::max(0.0, titulo_.saldo)}, saidas_);
}

// Takes a stored payment into the editor; from here on postarItem changes it and estornar reverses
// it. A row outside itens_, such as -1 when nothing is current, leaves the editor as it was.
void Tfrmmov_contas_pagar_baixa_titulo::editarItem(int row)
{
    if (row < 0 || row >= itens_.size())
        return;
    const ItemPagar& i = itens_[row];
    anterior_ = i;
    // The stored reason is carried along so that saving without touching the amount keeps it. The
    // advance is dropped because it was answered for another amount.
    motivo_ = i.motivoValorMaior;
    adiantamento_.reset();
    descontoAnterior_ = i.desconto;
    const PagamentoNoEditor p{.data = i.data, .valor = i.valor, .juros = i.juro, .desconto = i.desconto,
                              .conta = i.conta, .formaPagamento = i.formaPagamento};
    MostrarPagamentoNoEditor(editor_, p, saidas_);
}

void Tfrmmov_contas_pagar_baixa_titulo::saiuData()
{
    DataPagamentoDigitada(edtdata);
}

// Decides what happens to an amount above what the title can take. With a base of 100.00, typing
// 80.00 is accepted as it is, while 130.00 opens the dialog, and its answer splits the sum into
// amount, interest and advance. On a title already paid the base leaves no room, so the whole
// amount can become an advance.
void Tfrmmov_contas_pagar_baixa_titulo::saiuValor()
{
    const std::optional<double> digitado =
        ValorPagamentoDigitado(edtvalor, edtvalor->text().trimmed());
    // Without an accepted number nothing changes: the reason and advance of the previous answer
    // stay in place.
    if (!digitado)
        return;
    const double v = *digitado;
    // The stored payment is passed when one is being changed, since its own amount is already
    // counted in the title's balance.
    const double base = BaseExcedentePagar(titulo_, anterior_ ? &*anterior_ : nullptr);
    ValorMaiorPagar r;
    r.valor = os::roundMoney(v);
    // Each new reading of the amount starts without an advance; otherwise one answered for 130.00
    // would survive a correction to 80.00 and still be stored.
    adiantamento_.reset();
    // The comparison uses the rounded amount, so a difference that rounding removes does not open
    // the dialog.
    if (os::roundMoney(v) > base) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmselecao_contas_pagar_valor_maior_saldo dialogo(this);
        ui::dialogService().execDialog(dialogo);
        // How the dialog was closed is not looked at: the option and reason it holds decide, and
        // AplicarValorMaiorPagar answers an unacceptable combination through recusa.
        r = AplicarValorMaiorPagar(v, base, dialogo.opcao(), dialogo.motivo());
        if (r.adiantamento > 0) {
            // The advance is typed now and stored with the item; without it
            // only the balance is paid.
            adiantamento_ = PedirAdiantamentoPagarDoExcedente(
                chave_.fornecedor,
                QStringLiteral("Adiantamento referente Pagamento Nº %1-%2").arg(chave_.documento).arg(chave_.numero),
                r.adiantamento);
            if (!adiantamento_)
                r = AplicarValorMaiorPagar(v, base, OpcaoValorMaior::Troco, QString());
        }
        // A refusal abandons the whole payment, not just the amount, because novoItem resets every
        // field along with the advance.
        if (!r.recusa.isEmpty()) {
            MensagemAtencao(r.recusa);
            novoItem();
            return;
        }
    }
    // Kept until itemDigitado puts it in the payment. The fields below are rewritten from the
    // result, so 130.00 typed over a base of 100.00 and settled as change is stored as 100.00, and
    // interest typed earlier is replaced.
    motivo_ = r.motivo;
    edtvalor->setText(os::formatNumber(r.valor, 2, false));
    edtjuros->setText(os::formatNumber(r.juro, 2, false));
}

// descontoAnterior_ starts as the discount the editor was loaded with: 0 from novoItem, the stored
// one from editarItem. The amount field goes along because the discount is judged together with
// it.
void Tfrmmov_contas_pagar_baixa_titulo::saiuDesconto()
{
    DescontoPagamentoDigitado(edtdesconto, edtvalor, descontoAnterior_);
}

// Turns the empty name into "not found" for CodigoDigitadoNoCampo, whose result tells whether the
// code was accepted.
bool Tfrmmov_contas_pagar_baixa_titulo::saiuConta()
{
    const QString d = descricaoConta(codigoItemPagar(edtconta));
    return CodigoDigitadoNoCampo(edtconta, edtdescricao_conta, QStringLiteral("Conta"),
                                 d.isEmpty() ? std::nullopt : std::optional<QString>(d));
}

bool Tfrmmov_contas_pagar_baixa_titulo::saiuFormaPagamento()
{
    const QString d = descricaoForma(codigoItemPagar(edtforma_pagamento));
    return CodigoDigitadoNoCampo(edtforma_pagamento, edtdescricao_forma_pagamento, QStringLiteral("F.P."),
                                 d.isEmpty() ? std::nullopt : std::optional<QString>(d));
}

// A picked account goes through the same check as a typed one before the focus moves on.
// Cancelling the search leaves field and focus alone.
void Tfrmmov_contas_pagar_baixa_titulo::pesquisarConta()
{
    if (PesquisarNoCampo(CadastroContaCorrente(), edtconta, edtdescricao_conta, windowTitle())) {
        saiuConta();
        edtforma_pagamento->setFocus();
    }
}

void Tfrmmov_contas_pagar_baixa_titulo::pesquisarFormaPagamento()
{
    if (PesquisarNoCampo(cadastros::formaPagamento(), edtforma_pagamento, edtdescricao_forma_pagamento, windowTitle()))
        saiuFormaPagamento();
}

// Builds the payment from the fields on top of a copy of the stored one, so what the editor does
// not show, such as the item number and the issued cheque, survives a change.
ItemPagar Tfrmmov_contas_pagar_baixa_titulo::itemDigitado() const
{
    ItemPagar i = anterior_ ? *anterior_ : ItemPagar();
    i.data = lerDataItemPagar(edtdata->text());
    // Only a new payment gets the current time; a changed one keeps its original hour.
    if (!anterior_)
        i.hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
    i.valor = os::roundMoney(ui::typedNumber(edtvalor));
    i.juro = os::roundMoney(ui::typedNumber(edtjuros));
    i.desconto = os::roundMoney(ui::typedNumber(edtdesconto));
    i.conta = codigoItemPagar(edtconta);
    i.formaPagamento = codigoItemPagar(edtforma_pagamento);
    i.motivoValorMaior = motivo_;
    return i;
}

// Describes an issued cheque for the refusal messages of postarItem and estornar. The left join
// keeps the cheque when its account is not registered. The three texts are replaced in one call,
// so a percent sign in an account name is not taken for a placeholder.
QString Tfrmmov_contas_pagar_baixa_titulo::dadosChequeEmitido(int numero)
{
    return TextoRegistroNumerado(
        QStringLiteral("SELECT C.NUMERO_CHEQUE, C.VALOR, CT.DESCRICAO FROM CHEQUE_EMITIDO C LEFT JOIN CONTA "
                       "CT ON CT.EMPRESA = C.EMPRESA AND CT.CADASTRO = C.CONTA WHERE C.EMPRESA = :EMPRESA "
                       "AND C.NUMERO = :NUMERO"),
        numero, [](const db::Query& q) {
            return QStringLiteral("Conta  %1  Nº Cheque  %2  Valor Cheque R$  %3")
                .arg(q.field(2).asString(), q.field(0).asString(),
                     valorItemPagar(q.field(1).asDouble()));
        });
}

// Stores what the editor holds, as a new payment or as a change of anterior_. Every check and
// question comes before the storing transaction, and any refusal or "no" ends in abandonar, which
// resets the editor and returns false. The result is true only when OperarPagarComHistorico
// succeeded.
bool Tfrmmov_contas_pagar_baixa_titulo::postarItem()
{
    const ItemPagar n = itemDigitado();
    const auto abandonar = [this](const QString& mensagem) {
        if (!mensagem.isEmpty())
            MensagemAtencao(mensagem);
        novoItem();
        return false;
    };
    const QString contaDescricao = descricaoConta(n.conta);
    const QString formaDescricao = descricaoForma(n.formaPagamento);
    // On a title already paid the whole amount is the supplier's advance:
    // the advance is stored and the title keeps its items.
    const bool somenteAdiantamento = adiantamento_ && !anterior_ && os::roundMoney(n.valor) <= 0
                                     && os::roundMoney(n.desconto) <= 0;
    // For a new payment the previous date is passed as an invalid QDate. The account and form only
    // need to exist here, so the check receives whether their names were found.
    const ConferenciaItemPagar c = ConferirItemPagar(
        n, anterior_ ? anterior_->data : QDate(), titulo_.emissao, HojeEstacao(),
        ParametroAtivo(parsis::Coluna::VERIFICA_DATA_BAIXA_PAGAR), !contaDescricao.isEmpty(), !formaDescricao.isEmpty(),
        somenteAdiantamento);
    if (!c.erro.isEmpty())
        return abandonar(c.erro);
    // An empty question means there is nothing to ask. Answering "no" abandons the payment without
    // a further message.
    if (!c.pergunta.isEmpty() && !Confirmar(c.pergunta))
        return abandonar({});
    std::optional<LadoItemPagar> gravado;
    // A change is first checked against the cheques tied to the stored payment. The old type,
    // account and form are then collected so that DecidirItemPagar can weigh the old side against
    // the new one; for a new payment that side stays empty.
    if (anterior_) {
        const QString recusa = RecusaChequeItemPagar(
            chave_, *anterior_, true, anterior_->chequeEmitido > 0 ? dadosChequeEmitido(anterior_->chequeEmitido) : QString());
        if (!recusa.isEmpty())
            return abandonar(recusa);
        db::Transaction tr(dm->Interbase);
        gravado = LadoItemPagar{*anterior_, TipoBaixaFormaPagar(tr, anterior_->formaPagamento),
                                descricaoConta(anterior_->conta), descricaoForma(anterior_->formaPagamento)};
        tr.commit();
    }
    // The type is read in a short transaction of its own, so none of this method's transactions is
    // open while the user answers the question that follows.
    QString tipoNovo;
    {
        db::Transaction tr(dm->Interbase);
        tipoNovo = TipoBaixaFormaPagar(tr, n.formaPagamento);
        tr.commit();
    }
    const DecisaoItemPagar d = DecidirItemPagar(gravado, LadoItemPagar{n, tipoNovo, contaDescricao, formaDescricao});
    if (!d.pergunta.isEmpty() && !Confirmar(d.pergunta))
        return abandonar({});
    // Copies of the title and payment as the user saw them; GravarItemPagar receives them beside
    // the new values. The advance is copied as well because the storing step writes its number and
    // account into it.
    const TituloPagar lido = titulo_;
    const std::optional<ItemPagar> itemLido = anterior_;
    std::optional<AdiantamentoPagar> adiantamento = adiantamento_;
    const bool ok = OperarPagarComHistorico([&](db::Transaction& tr) {
        QList<RegistroLogPagar> logs;
        // When the whole amount is an advance no payment is written, and the history gets only the
        // advance's entry.
        if (!somenteAdiantamento) {
            // Of the two sets of texts, the one built with true is the kind estornar hands over
            // when taking a payment back.
            const ItemPagar gravado = GravarItemPagar(tr, chave_, n, TextosItemPagar(tr, lido, false),
                                                      TextosItemPagar(tr, lido, true), &lido,
                                                      itemLido ? &*itemLido : nullptr);
            logs << RegistroLogPagar{QStringLiteral("Pagto ") + referenciaLogItemPagar(chave_, gravado.item, gravado.valor),
                                     itemLido ? QStringLiteral("Alteração") : QStringLiteral("Inclusão"),
                                     lido.referencia};
        }
        // Uses the same transaction as the payment. Number 0 marks an advance not stored yet; the
        // stored one comes back with the number needed to execute it. For 130.00 typed over a
        // balance of 100.00, a payment of 100.00 and an advance of 30.00 leave the account.
        if (adiantamento) {
            // The excess leaves the item's own account once, as the advance.
            adiantamento->numero = 0;
            adiantamento->contaDeposito = n.conta;
            *adiantamento = GravarAdiantamentoPagar(tr, *adiantamento, true);
            *adiantamento = ExecutarAdiantamentoPagar(tr, adiantamento->numero);
            logs << RegistroLogPagar{ReferenciaLogAdiantamentoPagar(*adiantamento), QStringLiteral("Inclusão"), QString()};
        }
        return logs;
    });
    // Reloads whether or not the storing worked, which also clears anterior_ and the advance so
    // that a repeated Enter does not store them again.
    carregar();
    return ok;
}

// Reverses the payment held in anterior_, not the row selected in the grid, so it has to be taken
// into the editor first.
void Tfrmmov_contas_pagar_baixa_titulo::estornar()
{
    if (!anterior_) {
        if (itens_.isEmpty())
            MensagemAtencao(QStringLiteral("Não existem vencimentos a serem estornados. Verifique..."));
        // The item typed is new: nothing to reverse.
        dbpagar->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas realmente estornar o Pagamento do Título do Fornecedor ?")))
        return;
    const ItemPagar s = *anterior_;
    // The false here, where postarItem passes true, tells a reversal from a change when the tied
    // cheques are checked.
    const QString recusa =
        RecusaChequeItemPagar(chave_, s, false, s.chequeEmitido > 0 ? dadosChequeEmitido(s.chequeEmitido) : QString());
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        novoItem();
        return;
    }
    // The form's type decides whether a second confirmation is needed: only a form that moves the
    // current account asks it, naming the account and amount to be given back.
    QString tipo;
    {
        db::Transaction tr(dm->Interbase);
        tipo = TipoBaixaFormaPagar(tr, s.formaPagamento);
        tr.commit();
    }
    if (tipo == FormaBaixaFinanceiro
        && !Confirmar(QStringLiteral("Excluindo a Baixa do Título do Fornecedor, o sistema irá estornar na conta "
                                     "corrente \r%1 no valor de %2 reais.\rDesejas realmente excluir a Baixa do Título ?")
                          .arg(descricaoConta(s.conta), valorItemPagar(s.valor)))) {
        novoItem();
        return;
    }
    const TituloPagar lido = titulo_;
    // The result is not tested because carregar follows in either case: after a failure the
    // payment shows up in the grid again.
    OperarPagarComHistorico([&](db::Transaction& tr) {
        EstornarItemPagar(tr, chave_, s.item, TextosItemPagar(tr, lido, true), &lido);
        return QList<RegistroLogPagar>{
            {referenciaLogItemPagar(chave_, s.item, s.valor), QStringLiteral("Exclusão"), lido.referencia}};
    });
    carregar();
}

// Stores what is pending and returns false when the screen has to stay open. The payment goes
// first and the remark is a separate operation, so a remark that fails to store does not undo a
// payment already posted.
bool Tfrmmov_contas_pagar_baixa_titulo::gravarDigitado()
{
    // A payment typed in the row and not entered goes in first, as Enter in
    // "F.P." takes it, or keeps the screen open saying what it lacks; so does
    // the advance answered for an amount typed on a title already paid.
    if (!LancarPagamentoDigitado(editor_, saidas_,
                                 {QStringLiteral("Pagamento"), MensagemContaItemPagar, MensagemFormaItemPagar},
                                 [this] { return postarItem(); }, adiantamento_ ? adiantamento_->valor : 0))
        return false;
    // Posting a payment reloads titulo_ but leaves this field alone, so the comparison below is
    // between the typed remark and the one last read.
    const QString texto = edtobservacao->text();
    // Written only when the user changed it.
    if (texto != titulo_.observacao &&
        !OperarPagar([&](db::Transaction& tr) { GravarObservacaoPagar(tr, chave_, texto); }))
        return false;
    // Without this, screenMayClose would still find the remark different and treat it as unsaved
    // when gravar closes the screen.
    titulo_.observacao = texto;
    return true;
}

void Tfrmmov_contas_pagar_baixa_titulo::gravar()
{
    if (gravarDigitado())
        close();
}

// A title that was not loaded lets the screen close at once, as the delayed close in screenShown
// needs. Otherwise a pending payment, advance or changed remark is handed over for the closing
// question, with gravarDigitado as the way to save it.
bool Tfrmmov_contas_pagar_baixa_titulo::screenMayClose()
{
    return !carregado_ || FecharBaixaDigitada(this, btnGravar, editor_, adiantamento_ ? adiantamento_->valor : 0,
                                              edtobservacao->text() != titulo_.observacao,
                                              [this] { return gravarDigitado(); });
}

// Returning true consumes the key, so the field never sees it; keys not handled here go on to the
// base screen's filter.
bool Tfrmmov_contas_pagar_baixa_titulo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == edtconta || objeto == edtforma_pagamento) {
            const bool conta = objeto == edtconta;
            if (k->key() == Qt::Key_F4) {
                conta ? pesquisarConta() : pesquisarFormaPagamento();
                return true;
            }
            // F3 opens the register of the field's own kind. The inner block ends before TelaAtual
            // is set, so restaurar has already finished its work when the screen code is put back.
            if (k->key() == Qt::Key_F3) {
                {
                    RestaurarTelaAtiva restaurar{windowTitle()};
                    AbrirFormulario(conta ? CadastroContaCorrente().classeCadastro
                                          : cadastros::formaPagamento().classeCadastro,
                                    nullptr, true);
                }
                TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_pagar"));
                return true;
            }
        }
        // A typed point is entered as a comma, so "12.5" becomes "12,5" and the numeric keypad's
        // point serves as the decimal separator.
        if (objeto == edtvalor && k->text() == QStringLiteral(".")) {
            edtvalor->insert(QStringLiteral(","));
            return true;
        }
        // Delete takes the current row into the editor first because estornar works on anterior_;
        // the confirmation is asked there.
        if (objeto == dbpagar && k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            editarItem(dbpagar->currentRow());
            estornar();
            return true;
        }
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
