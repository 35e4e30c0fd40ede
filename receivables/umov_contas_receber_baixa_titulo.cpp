/*
 * Registers, changes and reverses the payment lines of one receivable title, keyed by entregue_.
 * carregar reads the title, its lines, occurrences and cheques in one transaction into titulo_ and
 * linhas_, then mostrarTitulo computes the interest into juros_ and novaLinha proposes the next
 * payment in the editing row. anterior_ decides what that row means: empty for a new line, filled
 * for a stored one being changed or reversed. postarLinha checks, asks, stores and reloads, while
 * gravar first posts what is still typed, then saves the remark and rate, prints and closes.
 */
#include "receivables/umov_contas_receber_baixa_titulo.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"

#include "frames/formularios.h"
#include "receivables/campos_receber.h"
#include "receivables/comprovante_baixa.h"
#include "frames/relatorio_base.h"
#include "platform/report/preview.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "receivables/globais_receber.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/ucons_deposito.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/data_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// An invalid date gives an empty string, so the grid cell stays blank.
QString dataBaixa(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Text that does not fit the mask, blank included, gives an invalid QDate instead of an error;
// linhaDigitada hands it on unchanged, and ConferirLinha receives it as it is.
QDate lerDataBaixa(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Builds the widgets from top to bottom and reads no title: that waits for screenShown. The order
// matters where a later step takes a widget by value, as the Enter handlers do with
// edtforma_pagamento and edtdesconto, which must exist by then.
Tfrmmov_contas_receber_baixa_titulo::Tfrmmov_contas_receber_baixa_titulo(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_baixa_titulo"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_baixa_titulo"));
    setWindowTitle(QStringLiteral("Baixa dos Títulos a Receber..."));
    auto* layout = new QVBoxLayout(this);
    auto* cab = new QGridLayout();
    CabecalhoReceber cabecalho(this, cab, 8);
    auto campo = [&](const QString& rotulo, const QString& nome, int largura = 1) {
        return cabecalho.campo(rotulo, nome, largura);
    };
    edtnome_cliente = campo(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("edtnome_cliente"), 4);
    CamposChaveTituloNoCabecalho(cabecalho, camposChave());
    edtreferencia = campo(QStringLiteral("Referência"), QStringLiteral("edtreferencia"), 4);
    edtnome_banco = campo(QStringLiteral("Nome do Banco"), QStringLiteral("edtnome_banco"), 3);
    edtvalor_titulo = campo(QStringLiteral("Valor Título"), QStringLiteral("edtvalor_titulo"));
    edtdespesas = campo(QStringLiteral("Despesas"), QStringLiteral("edtdespesas"));
    edtvalor_pago = campo(QStringLiteral("Valor Pago"), QStringLiteral("edtvalor_pago"));
    edtjuros_pagos = campo(QStringLiteral("Juros Pagos"), QStringLiteral("edtjuros_pagos"));
    edtdescontos = campo(QStringLiteral("Descontos"), QStringLiteral("edtdescontos"));
    edtjuros_pendentes = campo(QStringLiteral("Juros Pend."), QStringLiteral("edtjuros_pendentes"));
    edtsaldo_titulo = campo(QStringLiteral("Saldo Título"), QStringLiteral("edtsaldo_titulo"));
    edtdias_atraso = campo(QStringLiteral("Dias Atraso"), QStringLiteral("edtdias_atraso"));
    edttaxa_juros = campo(QStringLiteral("% Juros"), QStringLiteral("edttaxa_juros"));
    // The rate is the one header field this constructor makes writable and focusable, so that the
    // user can try another percentage.
    edttaxa_juros->setReadOnly(false);
    edttaxa_juros->setFocusPolicy(Qt::StrongFocus);
    ui::takesTypedNumber(edttaxa_juros, QStringLiteral("% Juros"));
    edtjuros_atual = campo(QStringLiteral("Juros Atual"), QStringLiteral("edtjuros_atual"));
    edtsaldo_atual = campo(QStringLiteral("Saldo Atual"), QStringLiteral("edtsaldo_atual"));
    for (QLineEdit* e : {edtdias_atraso, edtjuros_atual, edtsaldo_atual})
        e->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addLayout(cab);
    // Fires on Enter or when focus leaves. The rate goes into titulo_, where the interest
    // calculation, postarLinha and the final save pick it up; the amounts already proposed in the
    // editing row are not recalculated here.
    connect(edttaxa_juros, &QLineEdit::editingFinished, this, [this] {
        titulo_.taxaJurosMensal = os::roundMoney(ui::typedNumber(edttaxa_juros));
        mostrarTitulo();
    });

    // carregar fills the cells in this column order, and screenShown addresses columns 5, 7 and 9
    // by number, so a column inserted or moved here has to be followed there.
    dbit_receber = GradeLeituraReceber(
        this, this, QStringLiteral("dbit_receber"),
        {QStringLiteral("Item"), QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("Juros"),
         QStringLiteral("Desconto"), QStringLiteral("Tarifa"), QStringLiteral("Conta"), QStringLiteral("Descrição da Conta"),
         QStringLiteral("F.P."), QStringLiteral("Forma de Pagamento")},
        {40, 80, 90, 80, 80, 70, 50, 188, 40, 186});
    connect(dbit_receber, &QTableWidget::cellClicked, this, [this](int r, int) { editarLinha(r); });
    layout->addWidget(dbit_receber, 1);

    // Addresses of the member pointers, not the widgets, because the fields do not exist yet; the
    // list has to be complete before the editor is built from it.
    editor_ = {&edtdata, &edtvalor, &edtjuros, &edtdesconto, &edttarifa, &edtconta, &edtdescricao_conta,
               &edtforma_pagamento, &edtdescricao_forma_pagamento};
    // The exits run in the order date, amount, discount, account, payment form. The answers of
    // saiuConta and saiuFormaPagamento are dropped here; the Enter handler on the payment form is
    // what looks at one.
    saidas_ = {[this] { saiuData(); }, [this] { saiuValor(); }, [this] { saiuDesconto(); }, [this] { saiuConta(); },
               [this] { saiuFormaPagamento(); }};
    EditorPagamentoTituloEmLinha(this, layout, editor_, saidas_);

    auto* grades = new QHBoxLayout();
    dbcheque_recebido = GradeEmGrupoReceber(
        this, grades, QStringLiteral("Cheques Recebidos"), QStringLiteral("dbcheque_recebido"),
        {QStringLiteral("Número"), QStringLiteral("Banco"), QStringLiteral("Nome do Banco"), QStringLiteral("Vencto"),
         QStringLiteral("Nº Cheque"), QStringLiteral("Valor"), QStringLiteral("Razão Social / Nome do Títular"),
         QStringLiteral("Status")});
    dbocorrencia = GradeEmGrupoReceber(this, grades, QStringLiteral("Ocorrência do Título"), QStringLiteral("dbocorrencia"),
                                       {QStringLiteral("Item"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                        QStringLiteral("Código"), QStringLiteral("Descrição da Ocorrência do Título"),
                                        QStringLiteral("Observação")},
                                       {40, 0, 0, 0, 220});
    layout->addLayout(grades);

    const RodapeObservacao rodape = RodapeObservacaoReceber(this, layout, 100,
                                                            {{QStringLiteral("&Gravar"), QStringLiteral("btnGravar")},
                                                             {QStringLiteral("&Estornar"), QStringLiteral("btnEstornar")},
                                                             {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                                             {QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir")},
                                                             {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    edtobservacao = rodape.observacao;
    // The indexes follow the order of the captions given just above, so a button added in the
    // middle shifts those after it.
    btnGravar = rodape.botoes[0];
    btnEstornar = rodape.botoes[1];
    btnlimpar = rodape.botoes[2];
    btnimprimir = rodape.botoes[3];
    btnSair = rodape.botoes[4];
    // The save leaves the field being typed in first: what it refuses stops the save.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, 0, false, true});
    connect(btnEstornar, &QPushButton::clicked, this, &Tfrmmov_contas_receber_baixa_titulo::estornar);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_contas_receber_baixa_titulo::novaLinha);
    connect(btnimprimir, &QPushButton::clicked, this, &Tfrmmov_contas_receber_baixa_titulo::imprimir);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // The client is passed as a function because titulo_ is still empty while the constructor
    // runs; it is read when the key is pressed.
    TeclasTelaTitulo(this, [this] { estornar(); }, [this] { return titulo_.cliente; });
    // Leaving the line's last field posts it.
    AoEnterNoCampo(this, edtforma_pagamento, [this] {
        // A payment form that is refused is not posted, and a line that is not stored leaves the
        // focus where it is. After a stored line, carregar has already proposed the next one, so
        // typing resumes at the date.
        if (saiuFormaPagamento() && postarLinha())
            edtdata->setFocus();
    });
    // Neither amount nor discount: the user is done with the lines.
    AoEnterNoCampo(this, edtdesconto, [this] {
        // With amount 150,00 and no discount, Enter just moves to the next field. With both at
        // zero it runs the discount's exit and goes to "&Gravar", skipping fee, account and
        // payment form.
        if (os::parseNumber(edtvalor->text()) > 0 || os::parseNumber(edtdesconto->text()) > 0) {
            keys().moveFocus(true);
            return;
        }
        saiuDesconto();
        btnGravar->setFocus();
    });
    resize(1150, 680);
}

// Both the interest shown by mostrarTitulo and the line proposed by novaLinha take their grace
// from here, so the two work from the same company parameter.
int Tfrmmov_contas_receber_baixa_titulo::graceDias() const
{
    return ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
}

// One list serves two uses: the constructor creates the key fields through these addresses, and
// mostrarTitulo later fills them. The order is positional.
CamposChaveTitulo Tfrmmov_contas_receber_baixa_titulo::camposChave()
{
    return {&edtdocumento, &edtnumero, &edtparcela, &edtemissao, &edtvencimento};
}

// The company parameters are opened first, since the fee column, the grace days and the default
// rate are all read from them.
void Tfrmmov_contas_receber_baixa_titulo::screenShown()
{
    AbrirParametrosEmpresa();
    const bool tarifa = ParametroAtivo(parsis::Coluna::INFORMA_TARIFA_BOLETO_RECEBER);
    dbit_receber->setColumnHidden(5, !tarifa);
    // Showing the fee column, 70 wide, takes 25 from each description column: 188 becomes 163 here
    // and 186 becomes 161 below.
    dbit_receber->setColumnWidth(7, tarifa ? 163 : 188);
    dbit_receber->setColumnWidth(9, tarifa ? 161 : 186);
    edttarifa->setEnabled(tarifa);
    // The remark is put in its field here and not in mostrarTitulo, because carregar runs again
    // after each posting and would overwrite a remark still being typed.
    carregar();
    if (carregado_)
        edtobservacao->setText(titulo_.observacao);
    else
        QTimer::singleShot(0, this, &QWidget::close); // closing inside the show leaves the modal loop running
}

// Runs on opening, after a line is posted or reversed, and when saving the remark fails. If the
// title is not found it returns early, leaving titulo_, linhas_ and the grids as they were.
void Tfrmmov_contas_receber_baixa_titulo::carregar()
{
    const ChaveTitulo chave = entregue_.chave();
    db::Transaction tr(dm->Interbase);
    const auto t = LerTitulo(tr, chave);
    // screenShown closes the window when this is false, and screenMayClose then lets it go without
    // asking anything.
    carregado_ = t.has_value();
    if (!t) {
        tr.commit();
        return;
    }
    // Taken before titulo_ is overwritten, so that a rate typed by the user survives the reload.
    // If the file holds 2,00 and the user typed 3,00, posting a line reloads the same title and
    // 3,00 stays; a title with another key takes its stored rate.
    const double taxaDigitada = titulo_.taxaJurosMensal;
    const bool mesmo = ChaveDe(titulo_) == chave;
    titulo_ = *t;
    if (mesmo && taxaDigitada > 0)
        titulo_.taxaJurosMensal = taxaDigitada;
    // A title with no rate of its own falls back to the company's monthly rate.
    if (titulo_.taxaJurosMensal <= 0)
        titulo_.taxaJurosMensal = os::roundMoney(ParsisEmpresaAtual().duplo(parsis::Coluna::JURO_ATRAZO_MENSAL));
    // Row i of the grid is linhas_[i]; editarLinha relies on this, and imprimir takes the last
    // element as the latest payment.
    linhas_ = LerLinhasTitulo(tr, chave);
    dbit_receber->setRowCount(linhas_.size());
    for (int i = 0; i < linhas_.size(); ++i) {
        const LinhaPagamento& l = linhas_[i];
        // An account or payment form no longer on file leaves its description blank; the payment
        // line is still listed with its code.
        const auto conta = LerContaReceber(tr, l.conta);
        const auto forma = LerFormaPagamentoReceber(tr, l.formaPagamento);
        const QStringList v = {QString::number(l.item),
                               dataBaixa(l.data),
                               FormatarValorReceber(l.valor),
                               FormatarValorReceber(l.juros),
                               FormatarValorReceber(l.desconto),
                               FormatarValorReceber(l.tarifa),
                               QString::number(l.conta),
                               conta ? conta->descricao : QString(),
                               QString::number(l.formaPagamento),
                               forma ? forma->descricao : QString()};
        // The table owns each item handed to setItem and deletes the one it replaces.
        for (int c = 0; c < v.size(); ++c)
            dbit_receber->setItem(i, c, new QTableWidgetItem(v[c]));
    }
    PreencherOcorrenciasReceber(tr, chave, dbocorrencia, true);
    // The left join keeps a cheque whose bank is not registered. The eight selected columns match
    // the headings of dbcheque_recebido one for one; counted from 0, column 3 is VENCIMENTO and
    // column 5 is VALOR.
    db::Query ch(tr, QStringLiteral("SELECT C.NUMERO, C.BANCO, B.NOME, C.VENCIMENTO, C.NUMERO_CHEQUE, C.VALOR, C.TITULAR, "
                                    "C.STATUS FROM IT_RECEBER_CHEQUE_RECEBIDO I JOIN CHEQUE_RECEBIDO C ON C.EMPRESA = "
                                    "I.EMPRESA AND C.NUMERO = I.CHEQUE_RECEBIDO LEFT JOIN BANCO B ON B.CADASTRO = "
                                    "C.BANCO WHERE I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.CLIENTE = "
                                    ":CLIENTE AND I.NUMERO = :NUMERO AND I.SERIE = :SERIE AND I.SEQ = :SEQ "
                                    "ORDER BY C.NUMERO_CHEQUE"));
    VincularChaveTitulo(ch, chave);
    ch.open();
    PreencherGradeConsulta(ch, dbcheque_recebido, 8, 3, 5);
    // The reading ends before the fields are filled, because novaLinha hands the exits to the
    // editor and some of those open a transaction of their own. Ending with novaLinha also
    // discards the copy in anterior_, which may no longer match what was just read.
    tr.commit();
    mostrarTitulo();
    novaLinha();
}

// Must run after a change to titulo_ or its rate: it is the place where juros_ is computed, and
// postarLinha takes the interest due from juros_ without calculating it again.
void Tfrmmov_contas_receber_baixa_titulo::mostrarTitulo()
{
    const Titulo& t = titulo_;
    juros_ = CalcularJurosAtual(t, HojeEstacao(), graceDias(), false);
    edtnome_cliente->setText(t.nomeCliente);
    MostrarChaveTitulo(camposChave(), t);
    edtreferencia->setText(t.referencia);
    edtnome_banco->setText(t.nomeBanco);
    edtvalor_titulo->setText(FormatarValorReceber(t.valor));
    edtdespesas->setText(FormatarValorReceber(t.valorDespesa));
    edtvalor_pago->setText(FormatarValorReceber(t.valorRecebido));
    edtjuros_pagos->setText(FormatarValorReceber(t.jurosRecebido));
    edtdescontos->setText(FormatarValorReceber(t.descontoConcedido));
    edtjuros_pendentes->setText(FormatarValorReceber(t.jurosPendentes));
    edtsaldo_titulo->setText(FormatarValorReceber(t.saldo));
    // On time or not yet due shows as blank, not as 0 or a negative number.
    edtdias_atraso->setText(juros_.diasAtraso >= 1 ? QString::number(juros_.diasAtraso) : QString());
    // While the user is in the rate field its text is left alone, so a refresh does not reformat
    // what is being typed.
    if (!edttaxa_juros->hasFocus())
        edttaxa_juros->setText(os::formatNumber(t.taxaJurosMensal, 2));
    edtjuros_atual->setText(FormatarValorReceber(juros_.juros));
    // A title with nothing left to pay shows 0 whatever the calculation returned.
    edtsaldo_atual->setText(FormatarValorReceber(t.saldo != 0 ? juros_.saldoAtual : 0));
}

// Puts the row back to inserting: with anterior_ empty, postarLinha adds a line and estornar has
// nothing to reverse. It is also how a refused or abandoned entry is cleared.
void Tfrmmov_contas_receber_baixa_titulo::novaLinha()
{
    anterior_.reset();
    dbit_receber->clearSelection();
    // Amount and interest are proposed as if the client paid today; saiuData proposes again if
    // another date is typed.
    const LinhaPagamento l = ProporLinha(titulo_, HojeEstacao(), graceDias());
    descontoAnterior_ = 0;
    // Discount, fee, account and payment form are not named, so they take their defaults and the
    // user has to supply the last two.
    MostrarPagamentoNoEditor(editor_, {.data = l.data, .valor = l.valor, .juros = l.juros}, saidas_);
}

// Loads a stored line for change or reversal. Nothing is read from the database: the line comes
// from linhas_ as last loaded.
void Tfrmmov_contas_receber_baixa_titulo::editarLinha(int row)
{
    if (row < 0 || row >= linhas_.size())
        return;
    const LinhaPagamento& l = linhas_[row];
    // Kept as it was read, so postarLinha can compare it with what is typed and estornar knows
    // which item to remove.
    anterior_ = l;
    descontoAnterior_ = l.desconto;
    const PagamentoNoEditor p{.data = l.data, .valor = l.valor, .juros = l.juros, .desconto = l.desconto,
                              .tarifa = l.tarifa, .conta = l.conta, .formaPagamento = l.formaPagamento};
    MostrarPagamentoNoEditor(editor_, p, saidas_);
}

// A new date changes the interest due, so it proposes amount and interest again, but only for a
// new line; a stored line keeps its figures when its date is altered.
void Tfrmmov_contas_receber_baixa_titulo::saiuData()
{
    const QDate d = DataPagamentoDigitada(edtdata);
    if (!d.isValid())
        return;
    // Only a date typed proposes; leaving the field untouched keeps the line.
    if (anterior_ || !edtdata->isModified())
        return;
    // Each typed date proposes once. Without this, passing through the field again would overwrite
    // an amount the user has since adjusted.
    edtdata->setModified(false);
    const LinhaPagamento l = ProporLinhaDataDigitada(titulo_, d);
    edtvalor->setText(os::formatNumber(l.valor, 2, false));
    edtjuros->setText(os::formatNumber(l.juros, 2, false));
}

// Works out the interest part from the amount typed. An amount that is not accepted leaves the
// interest as it was.
void Tfrmmov_contas_receber_baixa_titulo::saiuValor()
{
    const std::optional<double> v = ValorPagamentoDigitado(edtvalor, edtvalor->text().trimmed());
    if (!v)
        return;
    // The stored line goes along when one is being changed, and null for a new one, so the
    // calculation can tell the two cases apart.
    edtjuros->setText(os::formatNumber(JurosDoValorDigitado(titulo_, *v, anterior_ ? &*anterior_ : nullptr), 2, false));
}

void Tfrmmov_contas_receber_baixa_titulo::saiuDesconto()
{
    // descontoAnterior_ is the discount the row started from: 0 for a new line, the stored one for
    // a line being changed.
    DescontoPagamentoDigitado(edtdesconto, edtvalor, descontoAnterior_);
}

// Reads the account in a short transaction of its own, ended before the field is handled. An empty
// optional tells CodigoDigitadoNoCampo that the code was not found; its answer is returned as it
// comes.
bool Tfrmmov_contas_receber_baixa_titulo::saiuConta()
{
    db::Transaction tr(dm->Interbase);
    const auto c = LerContaReceber(tr, InteiroDigitadoReceber(edtconta));
    tr.commit();
    return CodigoDigitadoNoCampo(edtconta, edtdescricao_conta, QStringLiteral("Conta"),
                                 c ? std::optional<QString>(c->descricao) : std::nullopt);
}

bool Tfrmmov_contas_receber_baixa_titulo::saiuFormaPagamento()
{
    db::Transaction tr(dm->Interbase);
    const auto f = LerFormaPagamentoReceber(tr, InteiroDigitadoReceber(edtforma_pagamento));
    tr.commit();
    // A title discounted at a bank does not accept a payment form of the financial kind. Both code
    // and description are emptied, so the refused form cannot be posted.
    if (f && titulo_.descontoBanco && f->financeiro()) {
        MensagemAtencao(QStringLiteral("Somente é possível utilizar Formas de Pagamento do Tipo \"Contábil\". Verifique..."));
        edtforma_pagamento->clear();
        edtdescricao_forma_pagamento->clear();
        return true; // told; the line's own check names what it lacks
    }
    return CodigoDigitadoNoCampo(edtforma_pagamento, edtdescricao_forma_pagamento, QStringLiteral("F.P."),
                                 f ? std::optional<QString>(f->descricao) : std::nullopt);
}

void Tfrmmov_contas_receber_baixa_titulo::pesquisarConta()
{
    const QString indice = QStringLiteral("IDXDESCRICAO_CONTA");
    if (const auto codigo =
            PesquisarCodigoReceber(windowTitle(), indice, indice, QStringLiteral("Tfrmcons_conta_corrente"))) {
        edtconta->setText(QString::number(*codigo));
        // Setting text from code does not count as the user finishing the field, so the exit is
        // called by hand to bring the description. A cancelled search changes nothing.
        saiuConta();
        edtforma_pagamento->setFocus();
    }
}

void Tfrmmov_contas_receber_baixa_titulo::pesquisarFormaPagamento()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_FORMA_PAGAMENTO");
    // Narrows the list for a title discounted at a bank, in line with the refusal in
    // saiuFormaPagamento.
    if (titulo_.descontoBanco)
        p.filtro.condicoes.append({QStringLiteral("TIPO_BAIXA"), QStringLiteral("="), TipoBaixaContabil});
    RespostaPesquisa r;
    {
        // The inner block ends the restorer before the chosen code is handled, so the active
        // screen is back by the time saiuFormaPagamento may show its message.
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_forma_pagamento"), nullptr, true); });
    }
    if (r.escolheu()) {
        edtforma_pagamento->setText(QString::number(r.codigo));
        saiuFormaPagamento();
    }
}

LinhaPagamento Tfrmmov_contas_receber_baixa_titulo::linhaDigitada() const
{
    // Starting from the stored line keeps what the row does not show, such as the item number, the
    // cheque and the deposit, so a change is stored over the same item. A new line starts from
    // defaults.
    LinhaPagamento l = anterior_ ? *anterior_ : LinhaPagamento();
    l.data = lerDataBaixa(edtdata->text());
    l.valor = os::roundMoney(ui::typedNumber(edtvalor));
    l.juros = os::roundMoney(ui::typedNumber(edtjuros));
    l.desconto = os::roundMoney(ui::typedNumber(edtdesconto));
    l.tarifa = os::roundMoney(ui::typedNumber(edttarifa));
    l.conta = InteiroDigitadoReceber(edtconta);
    l.formaPagamento = InteiroDigitadoReceber(edtforma_pagamento);
    return l;
}

// Describes a received cheque for the message that refuses to touch its payment line; postarLinha
// and estornar ask for it only when the line carries a cheque number.
QString Tfrmmov_contas_receber_baixa_titulo::dadosCheque(int numero)
{
    return TextoRegistroNumerado(
        QStringLiteral("SELECT C.BANCO, B.NOME, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.VALOR, "
                       "C.TITULAR FROM CHEQUE_RECEBIDO C LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO WHERE "
                       "C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"),
        numero, [](const db::Query& q) {
            auto s = [&](int i) { return q.field(i).asString(); };
            // All values go in through one arg() call, so a "%" sequence inside a name is not
            // taken for a placeholder. \r breaks the line before the holder.
            return QStringLiteral("Banco  %1  %2  Agência  %3  Nº Conta  %4  Nº Cheque  %5  R$  %6\rTitular  %7")
                .arg(s(0), s(1), s(2), s(3), s(4),
                     FormatarValorReceber(q.field(5).asDouble()), s(6));
        });
}

// Offers only deposits still pending. Returns 0 when none is chosen, and postarLinha goes on with
// that 0 as the deposit number.
int Tfrmmov_contas_receber_baixa_titulo::identificarDeposito()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("s");
    p.indiceData = QStringLiteral("IDXDATA_DEPOSITO");
    p.filtro.condicoes.append({QStringLiteral("D.STATUS"), QStringLiteral("="), QStringLiteral("Pendente")});
    RestaurarTelaAtiva restaurar{windowTitle()};
    // The dialog lives inside the callback and blocks there; the choice comes back through
    // Pesquisar's answer, not from the dialog object.
    const RespostaPesquisa r = Pesquisar(p, [this] {
        Tfrmcons_deposito consulta(this);
        consulta.setWindowTitle(QStringLiteral("Identifique o Depósito Abaixo:"));
        ui::dialogService().execDialog(consulta);
    });
    return r.escolheu() ? r.codigo : 0;
}

// Returns true only when the line was stored. A refusal, or "no" to a question about the line
// itself, goes through abandonar, which clears the row and so loses what was typed; "no" to the
// interest question only changes how the interest is treated.
bool Tfrmmov_contas_receber_baixa_titulo::postarLinha()
{
    LinhaPagamento n = linhaDigitada();
    db::Transaction leitura(dm->Interbase);
    const auto conta = LerContaReceber(leitura, n.conta);
    const auto forma = LerFormaPagamentoReceber(leitura, n.formaPagamento);
    leitura.commit();
    // Further down conta and forma are dereferenced without a test, so this check has to return an
    // error when either one is not on file.
    const ConferenciaLinha c =
        ConferirLinha(titulo_, n, HojeEstacao(), ParametroAtivo(parsis::Coluna::VERIFICA_DATA_BAIXA_RECEBER),
                      conta.has_value(), forma.has_value());
    const auto abandonar = [this](const QString& mensagem) {
        if (!mensagem.isEmpty())
            MensagemAtencao(mensagem);
        novaLinha();
        return false;
    };
    // The question comes before the error: answering "no" leaves without a further message, while
    // "yes" still runs into the error if there is one.
    if (!c.pergunta.isEmpty() && !Confirmar(c.pergunta))
        return abandonar({});
    if (!c.erro.isEmpty())
        return abandonar(c.erro);
    PedidoLinha p;
    p.lido = titulo_;
    p.jurosAtual = juros_.juros;
    p.taxaJurosMensal = titulo_.taxaJurosMensal;
    p.observacao = edtobservacao->text();
    if (anterior_) {
        // Some stored lines may not be changed. The true marks a change; estornar passes false for
        // a reversal.
        const QString recusa = RecusaLinhaBloqueada(titulo_, *anterior_, true,
                                                    anterior_->chequeRecebido > 0 ? dadosCheque(anterior_->chequeRecebido)
                                                                                  : QString());
        if (!recusa.isEmpty())
            return abandonar(recusa);
        // The form and account the line was stored with are read too, since the decision weighs
        // the old pair against the new. One deleted since then is replaced by a default record
        // instead of stopping the change.
        db::Transaction tr(dm->Interbase);
        const auto formaS = LerFormaPagamentoReceber(tr, anterior_->formaPagamento);
        const auto contaS = LerContaReceber(tr, anterior_->conta);
        tr.commit();
        const DecisaoAlteracaoLinha d =
            DecidirAlteracaoLinha(titulo_, *anterior_, formaS.value_or(FormaPagamentoInfo()),
                                  contaS.value_or(ContaInfo()), n, *forma, *conta,
                                  ParametroAtivo(parsis::Coluna::INFORMA_TARIFA_BOLETO_RECEBER));
        if (!d.pergunta.isEmpty() && !Confirmar(d.pergunta))
            return abandonar({});
        // Tells GravarLinhaTitulo that this is a change; it stays empty for a new line.
        p.anterior = anterior_;
    } else if (forma->depositoNaoIdentificado) {
        n.numeroDeposito = identificarDeposito();
    }
    // A copy, so it has to come after the deposit number is filled in.
    p.linha = n;
    // When the payment leaves interest uncovered, the user decides. "Yes" carries the debt on,
    // either as a separate title or in the balance, as the company parameter says; "no" forgives
    // it. If nothing is asked, the request keeps its default treatment.
    if (PerguntaDebitoJuros(juros_.juros, n)) {
        const double debito = DebitoJuros(juros_.juros, n);
        if (Confirmar(TextoPerguntaDebitoJuros(debito))) {
            p.tratamento = ParametroAtivo(parsis::Coluna::GERA_RECEBER_JUROS_PENDENTE) ? TratamentoJuros::TituloJP
                                                                                       : TratamentoJuros::CobrarNoSaldo;
            p.debitoJuros = debito;
        } else {
            p.tratamento = TratamentoJuros::Perdoar;
        }
    }
    // The item numbers before storing, used to recognise the new line afterwards. With items 1 and
    // 2 here and 1, 2 and 3 after the reload, item 3 is the one just added. It must be filled
    // before carregar replaces linhas_.
    QSet<int> antes;
    for (const LinhaPagamento& l : linhas_)
        antes.insert(l.item);
    const bool gravou = OperarComLogReceber([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, p); });
    // Reloads even when storing failed, so the screen shows what the database holds and not what
    // was typed.
    carregar();
    if (gravou) {
        // A changed line keeps its number and would not show up as new, so it is added by hand; it
        // then counts as received in this opening and gravarEImprimir prints it.
        if (p.anterior)
            lancadasNestaAbertura_.insert(p.anterior->item);
        for (const LinhaPagamento& l : linhas_)
            if (!antes.contains(l.item))
                lancadasNestaAbertura_.insert(l.item);
    }
    return gravou;
}

// Reverses the line loaded in the row. Reached from the button, from the screen's keys and from
// Delete on the grid.
void Tfrmmov_contas_receber_baixa_titulo::estornar()
{
    if (!anterior_) {
        if (linhas_.isEmpty()) {
            MensagemAtencao(QStringLiteral("Não existem vencimentos a serem estornados. Verifique..."));
            return;
        }
        // Nothing chosen: the line typed is new; nothing happens.
        return;
    }
    if (!Confirmar(QStringLiteral("Deseja realmente estornar o Pagamento do Cliente?")))
        return;
    const LinhaPagamento s = *anterior_;
    // The same lock as in postarLinha, with false for a reversal. A refused line is also unloaded
    // from the row.
    const QString recusa =
        RecusaLinhaBloqueada(titulo_, s, false, s.chequeRecebido > 0 ? dadosCheque(s.chequeRecebido) : QString());
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        novaLinha();
        return;
    }
    db::Transaction leitura(dm->Interbase);
    const auto forma = LerFormaPagamentoReceber(leitura, s.formaPagamento);
    const auto conta = LerContaReceber(leitura, s.conta);
    leitura.commit();
    // A second confirmation only for a financial payment form, since there the reversal also
    // affects the current account. Answering "no" unloads the line and leaves it stored.
    if (forma && forma->financeiro()
        && !Confirmar(QStringLiteral("Excluindo a Baixa do Título do Cliente, o sistema irá estornar na conta corrente "
                                     "\r%1 no valor de %2 reais.\rDesejas realmente excluir a Baixa do Título ?")
                          .arg(conta ? conta->descricao : QString(), FormatarValorReceber(s.valor)))) {
        novaLinha();
        return;
    }
    // The outcome is not tested, because the reload that follows shows the line gone or still
    // there.
    OperarComLogReceber([&](db::Transaction& tr) { return ExcluirLinhaTitulo(tr, titulo_, s.item); });
    carregar();
}

bool Tfrmmov_contas_receber_baixa_titulo::gravarDigitado()
{
    // A receipt typed in the row and not entered goes in first, as Enter in
    // "F.P." takes it, or keeps the screen open saying what it lacks.
    if (!LancarPagamentoDigitado(editor_, saidas_,
                                 {QStringLiteral("Recebimento"), MensagemContaLinha, MensagemFormaLinha},
                                 [this] { return postarLinha(); }))
        return false;
    // Read after the posting, which has reloaded titulo_ but left this field alone, so the remark
    // typed is still here and is saved against the fresh title.
    const QString texto = edtobservacao->text();
    // When this fails the title is read again and the window stays open; the remark remains in its
    // field for another try.
    if (!GravarObservacaoReceber(titulo_, texto, titulo_.taxaJurosMensal)) {
        carregar();
        return false;
    }
    return true;
}

// True means everything was stored and the window may close; declining to print does not change
// that. With items 1 to 3 and only item 3 posted in this opening, the papers are offered; if
// nothing was posted, they are not.
bool Tfrmmov_contas_receber_baixa_titulo::gravarEImprimir()
{
    if (!gravarDigitado())
        return false;
    // The papers after "Gravar" are those of a payment received now; an
    // older one is printed with "Imprimir".
    if (!linhas_.isEmpty() && lancadasNestaAbertura_.contains(linhas_.last().item))
        imprimir();
    return true;
}

void Tfrmmov_contas_receber_baixa_titulo::gravar()
{
    if (gravarEImprimir())
        close();
}

// A title that was never loaded closes freely, which the deferred close in screenShown needs.
// Otherwise the save handed over is gravarEImprimir and not gravar, since gravar would call
// close() again from within the closing.
bool Tfrmmov_contas_receber_baixa_titulo::screenMayClose()
{
    return !carregado_ || FecharBaixaDigitada(this, btnGravar, editor_, 0,
                                              edtobservacao->text() != titulo_.observacao,
                                              [this] { return gravarEImprimir(); });
}

void Tfrmmov_contas_receber_baixa_titulo::imprimir()
{
    if (linhas_.isEmpty())
        return;
    // The papers of the last payment line, as its payment form asks.
    DadosComprovanteBaixa dados;
    // Copies of the title and line are taken first; the rest is read in one transaction that is
    // rolled back, as nothing is written.
    dados.titulo = titulo_;
    dados.linha = linhas_.last();
    std::optional<FormaPagamentoInfo> forma;
    {
        db::Transaction tr(dm->Interbase);
        tr.start();
        forma = LerFormaPagamentoReceber(tr, dados.linha.formaPagamento);
        if (const auto conta = LerContaReceber(tr, dados.linha.conta))
            dados.descricaoConta = conta->descricao;
        // COALESCE is needed because one null part would make the whole address null. TRIM cuts
        // only the ends: "Rua A", no district, "Campinas" and "SP" give "Rua A  Campinas SP", with
        // two spaces where the district is missing.
        db::Query q(tr, QStringLiteral("SELECT TRIM(COALESCE(ENDERECO, '') || ' ' || COALESCE(BAIRRO, '') || ' ' || "
                                       "COALESCE(CIDADE, '') || ' ' || COALESCE(ESTADO, '')) FROM CLIENTE "
                                       "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), titulo_.cliente);
        q.open();
        if (!q.isEmpty())
            dados.enderecoRecibo = q.field(0).asString();
        tr.rollback();
    }
    // The payment form's flags decide which papers exist, so without it nothing can be printed.
    if (!forma)
        return;
    const Parsis& p = ParsisEmpresaAtual();
    dados.empresa = p.texto(parsis::Coluna::INSTITUICAO);
    dados.cidadeEmpresa = p.texto(parsis::Coluna::CIDADE);
    dados.cnpjEmpresa = p.texto(parsis::Coluna::CNPJ);
    dados.hoje = HojeEstacao();
    // One row per paper: whether the form asks for it, the question and the kind. Both may apply,
    // and then they are offered one after the other.
    const struct {
        bool emite;
        const char* pergunta;
        ComprovanteBaixa::Tipo tipo;
    } papeis[] = {{forma->emiteRecibo, "Desejas Emitir um Recibo de Pagamento ?", ComprovanteBaixa::Tipo::Recibo},
                  {forma->emiteAviso, "Desejas Emitir o Aviso de Lançamento Contábil ?", ComprovanteBaixa::Tipo::Aviso}};
    for (const auto& papel : papeis) {
        if (!papel.emite || !Confirmar(QString::fromUtf8(papel.pergunta)))
            continue;
        // Asked for each paper, so the receipt and the notice can go to different destinations.
        const int destino = PerguntarDestinoRelatorio(false, false, this);
        ComprovanteBaixa comprovante(papel.tipo, dados);
        comprovante.relatorio().setPaperCode(9); // A4
        SaidaRelatorio(comprovante.relatorio(), destino, this);
    }
    report::closeAllPreviews();
}

// Returning true consumes the key. Whatever is not handled here goes on to the base screen, which
// keeps its own key handling working.
bool Tfrmmov_contas_receber_baixa_titulo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == dbit_receber && k->key() == Qt::Key_Delete) {
            estornar();
            return true;
        }
        if (k->key() == Qt::Key_F4 && (objeto == edtconta || objeto == edtdescricao_conta)) {
            pesquisarConta();
            return true;
        }
        if (k->key() == Qt::Key_F4 && (objeto == edtforma_pagamento || objeto == edtdescricao_forma_pagamento)) {
            pesquisarFormaPagamento();
            return true;
        }
        // Opens the registry of the field's own code, without bringing a value back into it.
        if (k->key() == Qt::Key_F3 && (objeto == edtconta || objeto == edtforma_pagamento)) {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(objeto == edtconta ? QStringLiteral("Tfrmcad_conta_corrente")
                                                   : QStringLiteral("Tfrmcad_forma_pagamento"),
                                nullptr, true);
            }
            // Set after the inner block has ended, so this assignment is the one that stands.
            TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_receber"));
            return true;
        }
        // The decimal separator is a comma, so the point is swapped as it is typed: 12.50 enters
        // as 12,50. insert also replaces a selection, as normal typing would.
        if (k->text() == QLatin1String(".") && (objeto == edtvalor || objeto == edtdesconto || objeto == edttarifa)) {
            static_cast<QLineEdit*>(objeto)->insert(QStringLiteral(","));
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
