/*
 * Lets the user correct one receivable title: its dates, value, commission, codes, boleto and the
 * commission of each payment line. carregar reads the title named by entregue_ into lido_ and
 * itens_, and the fields are filled from those. While the user types, the field handlers and
 * eventFilter check codes and amounts and put the old value back when the representative's
 * commission is already committed. gravar builds a changed copy beside lido_, asks for missing
 * commitment dates and stores it in one logged operation. lido_ must stay as it was read, since
 * the locks, the boleto rules and the check for another station's change all compare against it.
 */
#include "receivables/umov_contas_receber_alteracao.h"

#include "frames/formularios.h"
#include "receivables/campos_receber.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "treasury/estorno_pagamento_receber.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/value_text.h"

#include <QComboBox>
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

// An invalid date gives an empty text, so a date missing from the title shows as a blank field.
QString dataAlteracao(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// Expects day, month and four-digit year. A field left incomplete gives an invalid QDate, which
// callers test with isValid().
QDate lerDataAlteracao(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }
// The leading zero makes an empty field read as 0. Text that is not a number also gives 0, because
// toInt returns 0 when it fails; "42" becomes "042" and reads as 42.
int codigoCampo(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }

// These positions must follow the order of the header texts given to dbit_receber in the
// constructor. Columns before ColBase are made read-only in carregar, so moving a column means
// changing both places.
enum ColunaItemAlteracao { ColBase = 8, ColValor = 9, ColStatus = 10 };

// "Valor Comis.Liq." takes "," for "."; "Status Comis" offers its pick list.
class DelegadoItensAlteracao : public ui::DecimalCommaDelegate {
public:
    // Only the commission value column gets the comma handling; the base column is left out of
    // setColumns.
    explicit DelegadoItensAlteracao(QObject* parent) : ui::DecimalCommaDelegate(parent) { setColumns({ColValor}); }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Other columns keep the base class editor; only the status cell gets a combo box.
        if (index.column() != ColStatus)
            return ui::DecimalCommaDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        // Being editable, the combo also takes a text outside its list, so a status such as
        // "Liquidado" can be kept or typed. NoInsert keeps typed texts from being added to the
        // choices.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems({QStringLiteral("Creditado"), QStringLiteral("Empenhado")});
        return combo;
    }
};

} // namespace

// Builds the fields in the order they appear on the grid, then the payment lines table, then the
// buttons and the handlers. No title is read here; that waits for screenShown.
Tfrmmov_contas_receber_alteracao::Tfrmmov_contas_receber_alteracao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_alteracao"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_alteracao"));
    setWindowTitle(QStringLiteral("Alteração do Título do Cliente..."));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout();
    CabecalhoReceber cabecalho(this, grade, 8);
    const auto colocar = [&](const QString& rotulo, QWidget* w, int largura) { cabecalho.colocar(rotulo, w, largura); };
    const auto campo = [&](const QString& rotulo, const QString& nome, int largura = 1, bool leitura = false) {
        return cabecalho.campo(rotulo, nome, largura, leitura);
    };
    // The event filter is needed on each combo box: the boleto status and commission type rules
    // run on focus events inside eventFilter, not on a signal of the combo.
    const auto combo = [&](const QString& rotulo, const QString& nome, const QStringList& itens) {
        auto* c = new QComboBox(this);
        c->setObjectName(nome);
        c->addItems(itens);
        c->installEventFilter(this);
        colocar(rotulo, c, 1);
        return c;
    };
    edtnome_cliente = campo(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("edtnome_cliente"), 5, true);
    edtdocumento = campo(QStringLiteral("Doc"), QStringLiteral("edtdocumento"), 1, true);
    edtnumero = campo(QStringLiteral("Número"), QStringLiteral("edtnumero"), 1, true);
    edtparcela = campo(QStringLiteral("Parcela"), QStringLiteral("edtparcela"), 1, true);
    edtemissao = campo(QStringLiteral("Emissão"), QStringLiteral("edtemissao"));
    edtvencimento = campo(QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"));
    // The mask fixes the dd/MM/yyyy shape that lerDataAlteracao reads; changing one without the
    // other would make each date invalid.
    for (QLineEdit* e : {edtemissao, edtvencimento})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor = campo(QStringLiteral("Valor Título"), QStringLiteral("edtvalor"));
    edtdespesas = campo(QStringLiteral("Despesas"), QStringLiteral("edtdespesas"), 1, true);
    edtvalor_pago = campo(QStringLiteral("Valor Pago"), QStringLiteral("edtvalor_pago"), 1, true);
    edtjuros_pagos = campo(QStringLiteral("Juros Pagos"), QStringLiteral("edtjuros_pagos"), 1, true);
    edtdescontos = campo(QStringLiteral("Descontos"), QStringLiteral("edtdescontos"), 1, true);
    edtsaldo = campo(QStringLiteral("Saldo Título"), QStringLiteral("edtsaldo"), 1, true);
    edtjuros_pendentes = campo(QStringLiteral("Juros Pend."), QStringLiteral("edtjuros_pendentes"));
    edttaxa_juros = campo(QStringLiteral("% Juros"), QStringLiteral("edttaxa_juros"));
    ui::takesTypedNumber(edtjuros_pendentes, QStringLiteral("Juros Pend."));
    ui::takesTypedNumber(edttaxa_juros, QStringLiteral("% Juros"));
    edtatraso = campo(QStringLiteral("Atraso"), QStringLiteral("edtatraso"), 1, true);
    edtjuros_atual = campo(QStringLiteral("Juros Atual"), QStringLiteral("edtjuros_atual"), 1, true);
    edtsaldo_atual = campo(QStringLiteral("Saldo Atual"), QStringLiteral("edtsaldo_atual"), 1, true);
    for (QLineEdit* e : {edtatraso, edtjuros_atual, edtsaldo_atual})
        e->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    // Makes a code field and its read-only name beside it as one CampoCodigo. The name field's
    // object name is the code's plus "_descricao", and cadastro decides how the code is looked up
    // and searched.
    const auto codigo = [&](const QString& rotulo, const QString& nome, const CadastroCodigo& cadastro, int largura) {
        CampoCodigo c;
        c.cadastro = cadastro;
        c.rotulo = rotulo;
        c.codigo = campo(rotulo, nome, 1);
        c.descricao = campo(QString(), nome + QStringLiteral("_descricao"), largura, true);
        return c;
    };
    vendedor = codigo(QStringLiteral("Representante"), QStringLiteral("edtvendedor"), cadastros::representanteVenda(), 3);
    // The empty first entry lets a title without a commission status show as such.
    cbstatus_comissao = combo(QStringLiteral("Status Comissão"), QStringLiteral("cbstatus_comissao"),
                              {QString(), QStringLiteral("Creditado"), QStringLiteral("Empenhado"), QStringLiteral("Liquidado")});
    edtvalor_comissao = campo(QStringLiteral("Valor Comissão"), QStringLiteral("edtvalor_comissao"));
    ui::takesTypedNumber(edtvalor_comissao, QStringLiteral("Valor Comissão"));
    // mostrarComissaoFatura and carregar match these texts exactly, so a changed wording here
    // would no longer match the stored type and would hide the invoice commission fields.
    cbtipo_comissao = combo(QStringLiteral("Tipo Comissão"), QStringLiteral("cbtipo_comissao"),
                            {QStringLiteral("Fatura"), QStringLiteral("Liquidação"), QStringLiteral("Liquidação 1ª Parcela"),
                             QStringLiteral("Liquidação Integral")});
    edtbase_comissao = campo(QStringLiteral("Base Comissão"), QStringLiteral("edtbase_comissao"));
    edtcomissao_real = campo(QStringLiteral("% Comissão"), QStringLiteral("edtcomissao_real"));
    instrucao = codigo(QStringLiteral("Instrução"), QStringLiteral("edtinstrucao"), cadastros::instrucaoCobranca(), 3);
    situacao = codigo(QStringLiteral("Situação"), QStringLiteral("edtsituacao"), cadastros::situacaoTitulo(), 3);
    instituicao = codigo(QStringLiteral("Inst. Financeira"), QStringLiteral("edtinstituicao"), cadastros::fornecedor(), 3);
    edttaxa_instituicao = campo(QStringLiteral("Taxa Juros"), QStringLiteral("edttaxa_instituicao"));
    ui::takesTypedNumber(edttaxa_instituicao, QStringLiteral("Taxa Juros"));
    banco = codigo(QStringLiteral("Banco"), QStringLiteral("edtbanco"), cadastros::banco(), 3);
    edtnumero_bordero = campo(QStringLiteral("Nº Bordero"), QStringLiteral("edtnumero_bordero"), 1, true);
    conta = codigo(QStringLiteral("Conta"), QStringLiteral("edtconta"), CadastroContaCorrente(), 3);
    edtboleto_numero = campo(QStringLiteral("Número Boleto"), QStringLiteral("edtboleto_numero"));
    edtboleto_lote = campo(QStringLiteral("Número Lote Boleto"), QStringLiteral("edtboleto_lote"), 1, true);
    // The empty entry stands for a title without a boleto status. eventFilter looks it up by its
    // text, so its position may change but it must stay in the list.
    cbboleto_status = combo(QStringLiteral("Status Boleto"), QStringLiteral("cbboleto_status"),
                            {QStringLiteral("Pendente"), QStringLiteral("Enviado"), QStringLiteral("Cancelado"), QString()});
    planoContas = codigo(QStringLiteral("Plano Contas"), QStringLiteral("edtplano_contas"), cadastros::planoContas(), 3);
    centroCusto = codigo(QStringLiteral("Centro Custo"), QStringLiteral("edtcentro_custo"), cadastros::centroCusto(), 3);
    edtobservacao = campo(QStringLiteral("Observação"), QStringLiteral("edtobservacao"), 4);
    edtobservacao->setMaxLength(100);
    edtreferencia = campo(QStringLiteral("Referência"), QStringLiteral("edtreferencia"), 4);
    edtreferencia->setMaxLength(50);
    layout->addLayout(grade);
    // Holds pointers to the members themselves, so the list stays valid as long as the screen.
    // Code fields left out of it would get neither the check on leaving nor the F3 and F4 keys.
    campos_ = {&vendedor, &instrucao, &situacao, &instituicao, &banco, &conta, &planoContas, &centroCusto};

    dbit_receber = new QTableWidget(this);
    dbit_receber->setObjectName(QStringLiteral("dbit_receber"));
    const QStringList titulos = {QStringLiteral("Item"),  QStringLiteral("Data"),   QStringLiteral("Valor"),
                                 QStringLiteral("Juros"), QStringLiteral("Desconto"), QStringLiteral("Conta"),
                                 QStringLiteral("Forma Pagamento"), QStringLiteral("Cheque"),
                                 QStringLiteral("Base Comis.Liq."), QStringLiteral("Valor Comis.Liq."),
                                 QStringLiteral("Status Comis")};
    dbit_receber->setColumnCount(titulos.size());
    dbit_receber->setHorizontalHeaderLabels(titulos);
    dbit_receber->verticalHeader()->setVisible(false);
    dbit_receber->setItemDelegate(new DelegadoItensAlteracao(dbit_receber));
    // A click on the status cell drops its list open.
    connect(dbit_receber, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        // The cell may have no item yet, and editItem needs one.
        if (coluna != ColStatus || !dbit_receber->item(linha, coluna))
            return;
        dbit_receber->editItem(dbit_receber->item(linha, coluna));
        // editItem has just created the delegate's combo as a descendant of the table, so
        // findChild can reach it and open the list with the same click.
        if (auto* combo = dbit_receber->findChild<QComboBox*>())
            combo->showPopup();
    });
    dbit_receber->setMaximumHeight(140);
    // A commission base or value typed that does not read is told naming its
    // column, and the cell shows again what the line holds.
    connect(dbit_receber, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Only the two numeric commission columns are checked. A row beyond itens_ has no stored
        // line to take a value back from.
        if ((it->column() != ColBase && it->column() != ColValor) || it->row() >= itens_.size())
            return;
        bool lido = false;
        ui::readTypedNumber(it->text(), dbit_receber->horizontalHeaderItem(it->column())->text(), &lido);
        if (lido)
            return;
        // itens_ is filled by carregar and not touched by typing, so the cell returns to the value
        // read from the database, not to the last one typed.
        const auto& linha = itens_[it->row()];
        // setText would raise itemChanged again and re-enter this handler; the blocker stops that.
        QSignalBlocker b(dbit_receber);
        it->setText(os::formatNumber(it->column() == ColBase ? linha.base : linha.valor, 3, false));
    });
    layout->addWidget(dbit_receber);

    // The clear button does not empty the screen: it calls carregar, which reads the title again
    // and drops what was typed.
    const BotoesGravacao botoes = BotoesGravarLimparSair(this, layout, [this] { gravar(); }, [this] { carregar(); });
    btnGravar = botoes.gravar;
    btnlimpar = botoes.limpar;
    btnSair = botoes.sair;
    for (CampoCodigo* c : campos_)
        connect(c->codigo, &QLineEdit::editingFinished, this, [this, c] { saiuCodigo(*c); });
    connect(edtvalor, &QLineEdit::editingFinished, this, [this] {
        // The value to fall back on is the one loaded, so a refused or locked change brings back
        // the title's stored value.
        const double v = lerValor(edtvalor, QStringLiteral("Valor do Título Inválido. Verifique..."), lido_.valor, 2,
                                  true, QStringLiteral(" já foi Empenhada. Impossível Alterar o Valor do Título."));
        edtvalor->setText(os::formatNumber(v, 2, false));
        mostrarJuros();
    });
    // Wires the percentage and the base alike. The "valorAtual" property holds the last accepted
    // value of each field, set first by carregar, and serves both as the fallback for a refused
    // entry and as the factor in the product.
    const auto comissao = [this](QLineEdit* e, const QString& mensagem, const QString& final) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, mensagem, final] {
            // Taken before lerValor so that a locked commission or unreadable text returns to the
            // last accepted number. With 5 in the percentage and 1000 in the base, the commission
            // becomes 5 / 100 * 1000 = 50.
            const double atual = e->property("valorAtual").toDouble();
            const double v = lerValor(e, mensagem, atual, 3, true, final);
            e->setProperty("valorAtual", v);
            e->setText(os::formatNumber(v, 3, false));
            // The invoice commission follows its percentage and base at once.
            valorComissao_ = os::roundMoney(edtcomissao_real->property("valorAtual").toDouble() / 100
                                            * edtbase_comissao->property("valorAtual").toDouble());
            edtvalor_comissao->setText(os::formatNumber(valorComissao_, 2, false));
            mostrarComissaoFatura();
        });
    };
    comissao(edtcomissao_real, QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique..."),
             QStringLiteral(" já foi Empenhada. Impossível Alterar o Percentual da Comissão do Título."));
    comissao(edtbase_comissao, QStringLiteral("Base da Comissão do Representante Inválido. Verifique..."),
             QStringLiteral(" já foi Empenhada. Impossível Alterar a Base da Comissão do Título."));
    // The stored value keeps its three decimals until the user types another one.
    connect(edtvalor_comissao, &QLineEdit::textEdited, this,
            [this] { valorComissao_ = os::roundMoney(os::parseNumber(edtvalor_comissao->text())); });
    connect(edtboleto_numero, &QLineEdit::editingFinished, this, [this] {
        // The system's boleto number can be erased, never changed or added.
        const int n = codigoCampo(edtboleto_numero);
        // With 1234 loaded, an empty field gives 0 and passes as an erasure, while 1235 is put
        // back to 1234. With no number loaded, a typed 7 is wiped. An external boleto number is
        // free to change.
        if (!boletoExterno_ && n != 0 && n != lido_.boletoNumero)
            edtboleto_numero->setText(lido_.boletoNumero > 0 ? QString::number(lido_.boletoNumero) : QString());
    });
    resize(1150, 720);
}

// Each showing reads the title afresh, so entregue_ must already hold its key by then.
void Tfrmmov_contas_receber_alteracao::screenShown() { carregar(); }

// Reads a typed amount rounded to casas decimals, or returns atual when the text is refused or the
// change is locked. The field itself is not touched: callers write the result back, which is what
// restores the old number on screen.
double Tfrmmov_contas_receber_alteracao::lerValor(QLineEdit* campo, const QString& mensagem, double atual, int casas,
                                                   bool trava, const QString& finalTrava)
{
    bool ok = false;
    const QString texto = campo->text().trimmed();
    // The leading "0" lets an empty field count as zero. A text starting with "-" skips the parser
    // and leaves ok false, so negative amounts are refused with the same message as unreadable
    // ones.
    const double v = texto.startsWith(QLatin1Char('-')) ? 0 : os::parseNumber(QStringLiteral("0") + texto, &ok);
    if (!ok) {
        MensagemAtencao(mensagem);
        return atual;
    }
    const double lido = os::roundHalfAway(v, casas);
    // Both sides are rounded before comparing, so leaving the field without a real change asks
    // nothing: with three decimals, 2.5 and 2.500 are equal. The commitment lookup runs last, only
    // for a true change.
    if (trava && lido != os::roundHalfAway(atual, casas) && comissaoEmpenhada(finalTrava))
        return atual;
    return lido;
}

// Answers true, after telling the user, when the title's commission is committed. The key comes
// from lido_, and final carries the end of the sentence naming what cannot be changed.
bool Tfrmmov_contas_receber_alteracao::comissaoEmpenhada(const QString& final)
{
    if (!VerificarComissaoEmpenhada(lido_.documento, lido_.numero, lido_.serie, lido_.seq, lido_.cliente))
        return false;
    MensagemAtencao(QStringLiteral("A Comissão do Representante %1\r").arg(vendedor.descricao->text()) + final.trimmed());
    return true;
}

// Fills the whole screen from the database, both at opening and to undo edits. Title, payment
// lines, code names and commitment dates are read in one transaction, which is committed on both
// exits.
void Tfrmmov_contas_receber_alteracao::carregar()
{
    const ChaveTitulo chave = entregue_.chave();
    db::Transaction tr(dm->Interbase);
    const auto t = LerTitulo(tr, chave);
    if (!t) {
        tr.commit();
        // The title no longer exists. The close is queued for the event loop because this can run
        // from screenShown, while the screen is still being shown.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // From here on lido_ is the reference copy; it changes only by loading again.
    lido_ = *t;
    const QList<LinhaPagamento> linhas = LerLinhasTitulo(tr, chave);
    const Titulo& x = lido_;
    edtnome_cliente->setText(x.nomeCliente);
    edtdocumento->setText(x.documento);
    edtnumero->setText(QString::number(x.numero));
    edtparcela->setText(QString::number(x.seq));
    edtemissao->setText(dataAlteracao(x.emissao));
    edtvencimento->setText(dataAlteracao(x.vencimento));
    edtvalor->setText(os::formatNumber(x.valor, 2, false));
    // A title with a receipt date has its value locked.
    edtvalor->setEnabled(!x.dataRecebimento.isValid());
    edtdespesas->setText(FormatarValorReceber(x.valorDespesa));
    edtvalor_pago->setText(FormatarValorReceber(x.valorRecebido));
    edtjuros_pagos->setText(FormatarValorReceber(x.jurosRecebido));
    edtdescontos->setText(FormatarValorReceber(x.descontoConcedido));
    edtsaldo->setText(FormatarValorReceber(x.saldo));
    edtjuros_pendentes->setText(os::formatNumber(x.jurosPendentes, 2, false));
    edttaxa_juros->setText(os::formatNumber(x.taxaJurosMensal, 2, false));
    cbstatus_comissao->setCurrentText(x.statusComissaoFatura);
    // A stored type that is not in the list gives index -1, which leaves the combo with no choice.
    cbtipo_comissao->setCurrentIndex(cbtipo_comissao->findText(x.tipoComissao));
    edtbase_comissao->setText(os::formatNumber(x.baseComissaoLiquidacao, 3, false));
    edtbase_comissao->setProperty("valorAtual", x.baseComissaoLiquidacao);
    // The base can be typed only while the title has no payment lines; with lines, each one
    // carries its own base in the table.
    edtbase_comissao->setEnabled(linhas.isEmpty());
    edtcomissao_real->setText(os::formatNumber(x.comissaoReal, 3, false));
    edtcomissao_real->setProperty("valorAtual", x.comissaoReal);
    // Keeps the stored number apart from the field, which shows two decimals, so a save without
    // edits does not round the commission.
    valorComissao_ = x.valorComissaoFatura;
    edtvalor_comissao->setText(os::formatNumber(x.valorComissaoFatura, 2, false));
    edttaxa_instituicao->setText(os::formatNumber(x.taxaJurosInstituicao, 2, false));
    edtnumero_bordero->setText(x.numeroBordero > 0 ? QString::number(x.numeroBordero) : QString());
    // The title counts as having an external boleto only when the company parameter is on, a
    // boleto number is stored and an account is set. This choice decides which fields are shown
    // here and which are saved in gravar.
    boletoExterno_ = ParametroAtivo(parsis::Coluna::UTILIZA_BOLETO_EXTERNO) && !x.numeroBoleto.trimmed().isEmpty()
                     && x.conta > 0;
    conta.codigo->setEnabled(boletoExterno_);
    // An external boleto shows the title's own account, which can be edited; otherwise the
    // boleto's account is shown in a disabled field and gravar leaves it alone.
    const int contaMostrada = boletoExterno_ ? x.conta : x.boletoConta;
    edtboleto_numero->setText(boletoExterno_ ? x.numeroBoleto
                                             : (x.boletoNumero > 0 ? QString::number(x.boletoNumero) : QString()));
    edtboleto_lote->setText(x.boletoLote > 0 ? QString::number(x.boletoLote) : QString());
    cbboleto_status->setCurrentText(x.boletoStatus);
    edtobservacao->setText(x.observacao);
    edtreferencia->setText(x.referencia);
    const std::pair<CampoCodigo*, int> codigos[] = {{&vendedor, x.vendedor},       {&instrucao, x.instrucaoCobranca},
                                                    {&situacao, x.situacaoTitulo}, {&instituicao, x.instituicaoFinanceira},
                                                    {&banco, x.banco},             {&conta, contaMostrada},
                                                    {&centroCusto, x.centroCusto}};
    for (const auto& [c, v] : codigos) {
        // Zero is not looked up. A code that is zero or not found shows blank in both the code and
        // the name.
        const auto r = v > 0 ? BuscarCadastro(tr, c->cadastro, v) : std::nullopt;
        c->codigo->setText(r ? QString::number(v) : QString());
        c->descricao->setText(r ? r->nome : QString());
    }
    const auto plano = x.planoContas.isEmpty() ? std::nullopt : BuscarCadastroTexto(tr, planoContas.cadastro, x.planoContas);
    planoContas.codigo->setText(plano ? x.planoContas : QString());
    planoContas.descricao->setText(plano.value_or(QString()));
    // Row i of the table and itens_[i] must stay the same line: the itemChanged handler and gravar
    // pair them by index alone.
    itens_.clear();
    dbit_receber->setRowCount(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaPagamento& l = linhas[i];
        const auto forma = LerFormaPagamentoReceber(tr, l.formaPagamento);
        // The status goes in twice: gravar replaces one copy with the cell's text, the other stays
        // as read. The empty date is filled by the query further down.
        itens_.append({l.item, forma && forma->geraComissao, l.baseComissao, l.valorComissao, l.statusComissao, QDate(),
                          l.statusComissao});
        const QStringList v = {QString::number(l.item), dataAlteracao(l.data), FormatarValorReceber(l.valor),
                               FormatarValorReceber(l.juros), FormatarValorReceber(l.desconto), QString::number(l.conta),
                               forma ? forma->descricao : QString(),
                               l.chequeRecebido > 0 ? QString::number(l.chequeRecebido) : QString(),
                               os::formatNumber(l.baseComissao, 3, false), os::formatNumber(l.valorComissao, 3, false),
                               l.statusComissao};
        for (int c = 0; c < v.size(); ++c) {
            auto* item = new QTableWidgetItem(v[c]);
            // Only base, value and status can be edited; the payment's own figures are for
            // reading.
            if (c < ColBase)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            dbit_receber->setItem(i, c, item);
        }
    }
    {
        // Dates are matched to lines by position, not by item number. That holds as long as
        // LerLinhasTitulo returns the lines in item order too, as this query does.
        db::Query emp(tr, QStringLiteral("SELECT DATA_COMISSAO_EMPENHADA FROM IT_RECEBER WHERE EMPRESA = :EMPRESA AND "
                                         "DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
                                         "SERIE = :SERIE AND SEQ = :SEQ ORDER BY ITEM"));
        VincularChaveTituloReceber(emp, {chave.documento, chave.cliente, chave.numero, chave.serie, chave.seq});
        emp.open();
        int i = 0;
        // Stops at the shorter of the two, so a row beyond the lines shown cannot write past
        // itens_.
        for (emp.first(); !emp.eof() && i < itens_.size(); emp.next(), ++i)
            itens_[i].dataEmpenho = emp.field(0).asDate();
    }
    tr.commit();
    mostrarJuros();
    mostrarComissaoFatura();
    edtemissao->setFocus();
}

// Shows overdue days, interest and balance worked out for the station's current date from lido_,
// with the company's setting for days of delay.
void Tfrmmov_contas_receber_alteracao::mostrarJuros()
{
    const JurosTitulo j =
        CalcularJurosAtual(lido_, HojeEstacao(), ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO), false);
    // Blank for a title not yet overdue; the count shows from one day on.
    edtatraso->setText(j.diasAtraso >= 1 ? QString::number(j.diasAtraso) : QString());
    edtjuros_atual->setText(j.juros > 0 ? FormatarValorReceber(j.juros) : QString());
    // A title with no open balance shows zero, whatever balance the interest calculation returns.
    edtsaldo_atual->setText(FormatarValorReceber(lido_.saldo != 0 ? j.saldoAtual : 0));
}

// The invoice commission's value and status are shown only for the types "Fatura" and "Liquidação
// 1ª Parcela". Hiding does not clear them: gravar still stores both.
void Tfrmmov_contas_receber_alteracao::mostrarComissaoFatura()
{
    const QString tipo = cbtipo_comissao->currentText();
    const bool fatura = tipo == QStringLiteral("Fatura") || tipo == QStringLiteral("Liquidação 1ª Parcela");
    edtvalor_comissao->setVisible(fatura);
    cbstatus_comissao->setVisible(fatura);
}

// Looks up the typed code by text or by number, as its register asks, and passes the name found,
// or none, to CodigoDigitadoNoCampo, whose answer is returned. The transaction ends before that
// call.
bool Tfrmmov_contas_receber_alteracao::codigoCadastrado(CampoCodigo& campo)
{
    db::Transaction tr(dm->Interbase);
    std::optional<QString> nome;
    if (campo.cadastro.codigoTexto)
        nome = BuscarCadastroTexto(tr, campo.cadastro, campo.codigo->text().trimmed());
    else if (const auto r = BuscarCadastro(tr, campo.cadastro, codigoCampo(campo.codigo)))
        nome = r->nome;
    tr.commit();
    return CodigoDigitadoNoCampo(campo.codigo, campo.descricao, campo.rotulo, nome,
                                 !campo.cadastro.classeCadastro.isEmpty());
}

void Tfrmmov_contas_receber_alteracao::saiuCodigo(CampoCodigo& campo)
{
    // Taken before codigoCadastrado, which receives the name field and may change it; it is needed
    // to put the old name back.
    const QString nomeAntes = campo.descricao->text();
    // A refused code and an empty one need nothing more here; the lock below is for a valid new
    // representative.
    if (!codigoCadastrado(campo) || campo.codigo->text().trimmed().isEmpty())
        return;
    // With representative 12 loaded and 15 typed, a committed commission brings back 12 and its
    // name. A title loaded without a representative can receive one freely.
    if (&campo == &vendedor && lido_.vendedor > 0 && codigoCampo(vendedor.codigo) != lido_.vendedor
        && comissaoEmpenhada(QStringLiteral(" já foi Empenhada. Impossível Alterar o Representante do Título."))) {
        vendedor.codigo->setText(QString::number(lido_.vendedor));
        vendedor.descricao->setText(nomeAntes);
    }
}

// Opens the search for a code field and treats the chosen code as if it had been typed.
void Tfrmmov_contas_receber_alteracao::pesquisar(CampoCodigo& campo)
{
    PedidoPesquisa p;
    p.modo = campo.cadastro.codigoTexto ? QStringLiteral("s") : QStringLiteral("n");
    p.indiceNome = campo.cadastro.indiceNome;
    p.indiceAlternativo = campo.cadastro.indiceAlternativo;
    // A register with text codes is searched by the code typed, one with numeric codes by the name
    // shown beside it.
    p.texto = campo.cadastro.codigoTexto ? campo.codigo->text() : campo.descricao->text();
    const QString classe = campo.cadastro.classeConsulta;
    RespostaPesquisa r;
    {
        // The guard lives only in this block, so the active screen is restored before the answer
        // is handled and any message from saiuCodigo appears.
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(p, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    if (campo.cadastro.codigoTexto) {
        // A blank answer means nothing was chosen, and one longer than 20 characters is ignored;
        // the field then stays as it was.
        if (!r.texto.trimmed().isEmpty() && r.texto.size() <= 20) {
            campo.codigo->setText(r.texto);
            // setText does not raise editingFinished, so the check and the representative lock
            // must be called by hand.
            saiuCodigo(campo);
        }
    } else if (r.escolheu()) {
        campo.codigo->setText(QString::number(r.codigo));
        saiuCodigo(campo);
    }
}

// Checks the screen, builds the changed title and stores it. Returns true only after the title is
// stored and the screen closed; a false return leaves the screen open, with focus on the field at
// fault for the checks made here.
bool Tfrmmov_contas_receber_alteracao::gravar()
{
    const auto recusar = [](const QString& mensagem, QWidget* foco) {
        MensagemAtencao(mensagem);
        foco->setFocus();
        return false;
    };
    TituloAlterado a;
    // Starting from the loaded title keeps whatever the screen does not edit. lido stays untouched
    // beside it, and the last fields carry the old value and commission for the rules that compare
    // them.
    a.titulo = lido_;
    a.lido = lido_;
    Titulo& t = a.titulo;
    a.lastValor = lido_.valor;
    a.lastComissao = lido_.comissaoReal;
    a.lastTipoComissao = lido_.tipoComissao;
    a.lastBase = lido_.baseComissaoLiquidacao;
    a.lastStatusComissao = lido_.statusComissaoFatura;
    t.emissao = lerDataAlteracao(edtemissao);
    if (!t.emissao.isValid())
        return recusar(QStringLiteral("Data de emissão do título não informado ou inválido. Verifique..."), edtemissao);
    t.vencimento = lerDataAlteracao(edtvencimento);
    if (!t.vencimento.isValid())
        return recusar(QStringLiteral("Data de vencimento do título não informado ou inválido. Verifique..."),
                       edtvencimento);
    t.valor = os::roundMoney(ui::typedNumber(edtvalor));
    // The check answers true when the value is missing, and the comma expression sets the focus
    // and returns false in one step.
    if (CampoValorObrigatorio(QStringLiteral("Valor do Título"), t.valor))
        return edtvalor->setFocus(), false;
    const std::pair<CampoCodigo*, QString> obrigatorios[] = {
        {&vendedor, QStringLiteral("Representante")},
        {&instrucao, QStringLiteral("Instrução de Cobrança")},
        {&situacao, QStringLiteral("Situação do Título")}};
    for (const auto& [c, rotulo] : obrigatorios)
        if (CampoTextoObrigatorio(c->codigo->text(), rotulo))
            return c->codigo->setFocus(), false;
    // The cost centre is required only when the company uses it in its finances; the chart of
    // accounts below is required in each case.
    if (ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO)
        && CampoTextoObrigatorio(centroCusto.codigo->text(), QStringLiteral("Centro de Custo")))
        return centroCusto.codigo->setFocus(), false;
    if (CampoTextoObrigatorio(planoContas.codigo->text(), QStringLiteral("Plano de Contas")))
        return planoContas.codigo->setFocus(), false;
    // A code left refused keeps what was typed: told again, the first one
    // stops the save where it was typed.
    if (!SemCodigoRecusado(*this))
        return false;
    t.vendedor = codigoCampo(vendedor.codigo);
    t.instrucaoCobranca = codigoCampo(instrucao.codigo);
    t.situacaoTitulo = codigoCampo(situacao.codigo);
    t.instituicaoFinanceira = codigoCampo(instituicao.codigo);
    t.taxaJurosInstituicao = os::roundMoney(ui::typedNumber(edttaxa_instituicao));
    t.banco = codigoCampo(banco.codigo);
    t.centroCusto = codigoCampo(centroCusto.codigo);
    t.planoContas = planoContas.codigo->text().trimmed();
    t.jurosPendentes = os::roundMoney(ui::typedNumber(edtjuros_pendentes));
    t.taxaJurosMensal = os::roundMoney(ui::typedNumber(edttaxa_juros));
    t.tipoComissao = cbtipo_comissao->currentText();
    t.comissaoReal = os::roundHalfAway(ui::typedNumber(edtcomissao_real), 3);
    t.baseComissaoLiquidacao = os::roundHalfAway(ui::typedNumber(edtbase_comissao), 3);
    // Uses the kept value, not the field's text: a stored 12.345 that nobody edited is saved as
    // 12.345, although the field shows two decimals.
    t.valorComissaoFatura = valorComissao_;
    t.statusComissaoFatura = cbstatus_comissao->currentText();
    t.observacao = edtobservacao->text().toUpper();
    t.referencia = edtreferencia->text().toUpper();
    // Only the fields of the boleto kind in use are taken from the screen; those of the other kind
    // keep their loaded values.
    if (boletoExterno_) {
        t.numeroBoleto = edtboleto_numero->text().trimmed();
        t.conta = codigoCampo(conta.codigo);
    } else {
        t.boletoNumero = codigoCampo(edtboleto_numero);
    }
    // The boleto status never appears on a title without one, nor goes away.
    t.boletoStatus = lido_.boletoStatus.isEmpty() ? QString()
                     : cbboleto_status->currentText().isEmpty() ? lido_.boletoStatus
                                                                : cbboleto_status->currentText();
    if (!boletoExterno_ && lido_.boletoNumero > 0) {
        // The field handler lets a loaded number only stay or be erased, so a difference here
        // means erased: 1234 loaded and 0 now. A boleto already sent refuses this; for others the
        // user is asked whether to cancel it.
        if (t.boletoStatus != QStringLiteral("Cancelado") && t.boletoNumero != lido_.boletoNumero) {
            if (t.boletoStatus == QStringLiteral("Enviado"))
                return recusar(QStringLiteral("Não é possível alterar o Número do Boleto quando o mesmo ja foi enviado "
                                              "ao banco. Verifique!"),
                               edtboleto_numero);
            if (Confirmar(QStringLiteral("O sistema detectou que o numero do Boleto foi apagado.\rDesejas cancelar o "
                                         "envio deste boleto para o banco?"))) {
                t.boletoStatus = QStringLiteral("Cancelado");
                // A cancelled boleto gives up its number and its batch together.
                t.boletoNumero = t.boletoLote = 0;
            }
        } else if (t.boletoStatus == QStringLiteral("Cancelado")
                   && Confirmar(QStringLiteral("O status do Boleto foi alterado para 'Cancelado'\rDesejas cancelar o "
                                               "envio deste boleto para o banco?"))) {
            // Reached when the status is "Cancelado" and the user confirms; without the
            // confirmation number and batch stay on the title.
            t.boletoNumero = t.boletoLote = 0;
        }
    }
    // The lines' commission as edited; a committed one without its date asks it first.
    QList<ItemComissaoAlteracao> itens = itens_;
    for (int i = 0; i < itens.size(); ++i) {
        // Cells are read into a copy, so a save that stops later leaves itens_ holding the values
        // loaded, which the table still needs to restore a bad entry.
        itens[i].base = os::roundHalfAway(os::parseNumber(dbit_receber->item(i, ColBase)->text()), 3);
        itens[i].valor = os::roundHalfAway(os::parseNumber(dbit_receber->item(i, ColValor)->text()), 3);
        itens[i].status = dbit_receber->item(i, ColStatus)->text().trimmed();
    }
    // The rules run once before any transaction is opened, so that the lines lacking a commitment
    // date are known and the user can be asked without holding the database.
    const ResultadoAlteracao previa = RegrasAntesGravarAlteracao(a, !itens.isEmpty(), 0, itens);
    for (int item : previa.semDataEmpenho) {
        MensagemAtencao(QStringLiteral("Status da Comissão na liquidação esta igual a Empenhado. \rFavor informar a data "
                                       "de Empenho da comissão para poder salvar o registro"));
        // The question and its answer travel in shared variables. TextoPesquisa is cleared first
        // so an old text is not taken as the answer, and again afterwards so the date does not
        // reach the next search.
        RotuloPesquisa = QStringLiteral("Informe a Data de Empenho da Comissão");
        ModoPesquisa = QStringLiteral("d");
        TextoPesquisa.clear();
        const QDate data = MostrarConsulta() ? QDate::fromString(TextoPesquisa.trimmed(), QStringLiteral("dd/MM/yyyy"))
                                             : QDate();
        TextoPesquisa.clear();
        // Giving up on one date stops the whole save. Dates already given were kept in the local
        // copy only, so the next attempt asks for them again.
        if (!data.isValid()) {
            MensagemAtencao(QStringLiteral("Data de Empenho não Informada ou Inválida. Verifique..."));
            return false;
        }
        // Found by item number, since the rules report items and not table rows.
        for (ItemComissaoAlteracao& i : itens)
            if (i.item == item)
                i.dataEmpenho = data;
    }
    if (!OperarComLogReceber([&](db::Transaction& tr) { return GravarAlteracao(tr, a, itens, windowTitle()); })) {
        // Changed by another station since it was shown: the stored title comes back.
        db::Transaction tr(dm->Interbase);
        // Read again in a new transaction to tell why the save failed. If the title is gone or
        // differs from lido_, carregar replaces what was typed; if it is unchanged, the edits stay
        // for another try.
        const std::optional<Titulo> gravado = LerTitulo(tr, entregue_.chave());
        tr.commit();
        if (!gravado || !TituloComoLido(*gravado, lido_))
            carregar();
        return false;
    }
    close();
    return true;
}

// Holds the rules tied to entering and leaving fields and the keys of the code fields. The focus
// branches do not consume the event, so the widget still handles it; handled keys return true and
// stop here.
bool Tfrmmov_contas_receber_alteracao::eventFilter(QObject* objeto, QEvent* evento)
{
    // Remembers the status on entering, so that leaving can compare with it.
    if (evento->type() == QEvent::FocusIn && objeto == cbboleto_status)
        statusBoletoAnterior_ = cbboleto_status->currentText();
    if (evento->type() == QEvent::FocusOut && objeto == cbboleto_status) {
        // A status that was set cannot be emptied, and an empty one cannot be filled: from
        // "Enviado" to blank goes back to "Enviado", from blank to "Pendente" goes back to blank.
        if (!statusBoletoAnterior_.isEmpty() && cbboleto_status->currentText().isEmpty())
            cbboleto_status->setCurrentText(statusBoletoAnterior_);
        else if (statusBoletoAnterior_.isEmpty())
            cbboleto_status->setCurrentIndex(cbboleto_status->findText(QString()));
    }
    if (evento->type() == QEvent::FocusIn && (objeto == edtemissao || objeto == edtvencimento)) {
        auto* e = static_cast<QLineEdit*>(objeto);
        // A date that does not read is replaced by today's on entering, while a valid one is kept.
        if (!lerDataAlteracao(e).isValid())
            e->setText(dataAlteracao(HojeEstacao()));
    }
    if (evento->type() == QEvent::FocusOut && objeto == cbtipo_comissao) {
        // A changed type is put back if the commission is committed. A title loaded without a type
        // may receive one.
        if (cbtipo_comissao->currentText() != lido_.tipoComissao && !lido_.tipoComissao.isEmpty()
            && comissaoEmpenhada(QStringLiteral(" já foi Empenhada. Impossível Alterar o Tipo da Comissão do Título.")))
            cbtipo_comissao->setCurrentIndex(cbtipo_comissao->findText(lido_.tipoComissao));
        // Runs after the possible return to the old type, so the fields shown match the type that
        // stays.
        mostrarComissaoFatura();
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        for (CampoCodigo* c : campos_) {
            if (objeto != c->codigo)
                continue;
            // F4 searches for a code in any of the code fields; returning true keeps the key from
            // the field.
            if (k->key() == Qt::Key_F4) {
                pesquisar(*c);
                return true;
            }
            // F3 opens the register's own screen, so it works only for codes that have one;
            // otherwise the key goes on to the navigation below.
            if (k->key() == Qt::Key_F3 && !c->cadastro.classeCadastro.isEmpty()) {
                {
                    RestaurarTelaAtiva restaurar{windowTitle()};
                    AbrirFormulario(c->cadastro.classeCadastro, nullptr, true);
                }
                // Set after the inner block, when the guard has already done its restoring. The
                // institution and account fields use this screen's own name, the others that of
                // the receivables list.
                TelaAtual = CodigoTelaSistema(c == &instituicao || c == &conta ? formName()
                                                                               : QStringLiteral("frmmov_contas_receber"));
                return true;
            }
        }
        // Comes after the code keys, so F3 and F4 are taken first; keys it does not use go to the
        // base screen.
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
