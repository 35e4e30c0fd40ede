/*
 * Builds the form that edits one item of a purchase entry and runs its rules as fields are left.
 * carregar reads an item into the fields through preencher and keeps a copy in lido_; valores
 * turns the fields back into a map, and gravarItem checks that map, stores it and moves on. seq_
 * says which item is shown, 0 meaning none stored. The entry's header is read from the database
 * again whenever a rule needs it, and the host screen is reached through the callbacks in lig_,
 * many of which may be left unset.
 */
#include "purchase_invoice/editor_itens_entrada.h"

#include "purchase_invoice/detalhes_entrada.h"

#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/pedidos_entrada.h"
#include "purchase_invoice/ucons_nota_fiscal_compra_pedidos_pendentes.h"
#include "purchase_invoice/regras_item_entrada.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "platform/ui/data_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Makes one fixed-width field whose object name is the given one. With maiusculas the text is
// raised to capitals while it is typed: textEdited fires for the user's typing and not for
// setText, so the handler does not call itself, and values set by code are left in the case they
// have.
QLineEdit* campo(QWidget* pai, const char* nome, int largura, bool maiusculas = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setFixedWidth(largura);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                // setText sends the cursor to the end, so its position is saved and put back;
                // otherwise a letter typed in the middle of a code would throw the user to its
                // end.
                const int c = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(c);
            }
        });
    return e;
}

} // namespace

// Creates the fields, lays them out, connects their rules and ends with an empty form. The order
// of the connections is part of the logic, because Qt calls the slots of one signal in the order
// they were connected.
EditorItensEntrada::EditorItensEntrada(db::Database banco, Ligacoes ligacoes, QWidget* parent)
    : QWidget(parent), banco_(std::move(banco)), lig_(std::move(ligacoes))
{
    setObjectName(QStringLiteral("editor_itens_entrada"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 4, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Captions go through fromUtf8 because some of them, such as "Nº Pedido", hold characters
    // outside ASCII.
    const auto rotulo = [&](const char* t, int l, int c) { g->addWidget(new QLabel(QString::fromUtf8(t), this), l, c); };

    edtmateria_prima_item = campo(this, "edtmateria_prima_item", 80);
    edtdescricao_materia_prima_item = new QLabel(this);
    edtdescricao_materia_prima_item->setObjectName(QStringLiteral("edtdescricao_materia_prima_item"));
    edtunidade_item = campo(this, "edtunidade_item", 45, true);
    edtquantidade_item = campo(this, "edtquantidade_item", 90);
    edtvalor_item = campo(this, "edtvalor_item", 90);
    edtvalor_desconto_item = campo(this, "edtvalor_desconto_item", 80);
    edttotal_item = campo(this, "edttotal_item", 90);
    edtnatureza_operacao_item = campo(this, "edtnatureza_operacao_item", 70, true);
    edtdescricao_natureza_operacao_item = new QLabel(this);
    edttributo_icms_item = campo(this, "edttributo_icms_item", 50, true);
    edticms_item = campo(this, "edticms_item", 55);
    edtbase_icms_item = campo(this, "edtbase_icms_item", 80);
    edtvalor_icms_item = campo(this, "edtvalor_icms_item", 80);
    edttributo_ipi_item = campo(this, "edttributo_ipi_item", 50, true);
    edtipi_item = campo(this, "edtipi_item", 55);
    edtbase_ipi_item = campo(this, "edtbase_ipi_item", 80);
    edtvalor_ipi_item = campo(this, "edtvalor_ipi_item", 80);
    edtvalor_despesa_rateada = campo(this, "edtvalor_despesa_rateada", 80);
    edtsubstituicao_item = campo(this, "edtsubstituicao_item", 55);
    edtbase_substituicao_item = campo(this, "edtbase_substituicao_item", 80);
    edtvalor_substituicao_item = campo(this, "edtvalor_substituicao_item", 80);
    edtaliquota_pis_item = campo(this, "edtaliquota_pis_item", 55);
    edtbase_pis_item = campo(this, "edtbase_pis_item", 80);
    edtvalor_pis_item = campo(this, "edtvalor_pis_item", 80);
    edtaliquota_cofins_item = campo(this, "edtaliquota_cofins_item", 55);
    edtbase_cofins_item = campo(this, "edtbase_cofins_item", 80);
    edtvalor_cofins_item = campo(this, "edtvalor_cofins_item", 80);
    edtplano_contas_item = campo(this, "edtplano_contas_item", 120, true);
    edtcentro_custo_item = campo(this, "edtcentro_custo_item", 70);
    edtdescricao_centro_custo_item = new QLabel(this);
    edtdescricao_centro_custo_item->setObjectName(QStringLiteral("edtdescricao_centro_custo_item"));
    cbmovimenta_estoque = new QComboBox(this);
    cbmovimenta_estoque->setObjectName(QStringLiteral("cbmovimenta_estoque"));
    cbmovimenta_estoque->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    cbindicador_periodo_apuracao_ipi = new QComboBox(this);
    cbindicador_periodo_apuracao_ipi->setObjectName(QStringLiteral("cbindicador_periodo_apuracao_ipi"));
    cbindicador_periodo_apuracao_ipi->addItems({QString(), QStringLiteral("Mensal"), QStringLiteral("Decendial")});
    // Both combos only show a value: preencher sets them from the item, and aplicarNatureza sets
    // the stock one from the nature.
    for (QComboBox* cb : {cbmovimenta_estoque, cbindicador_periodo_apuracao_ipi})
        cb->setEnabled(false);
    edtpercentual_lucro = campo(this, "edtpercentual_lucro", 60);
    edtpreco_venda = campo(this, "edtpreco_venda", 80);
    edtnumero_pedido = campo(this, "edtnumero_pedido", 80);
    edtnumero_pedido->setReadOnly(true);
    // Typed only through the order picker: its button or F4.
    btnnumero_pedido = new QPushButton(QStringLiteral("..."), this);
    btnnumero_pedido->setObjectName(QStringLiteral("btnnumero_pedido"));
    btnnumero_pedido->setFocusPolicy(Qt::NoFocus);
    btnnumero_pedido->setFixedWidth(24);
    connect(btnnumero_pedido, &QPushButton::clicked, this, [this] { edtnumero_pedidoButtonClick(); });

    rotulo("Material", 0, 0);
    g->addWidget(edtmateria_prima_item, 0, 1);
    g->addWidget(edtdescricao_materia_prima_item, 0, 2, 1, 5);
    rotulo("UN", 0, 7);
    g->addWidget(edtunidade_item, 0, 8);
    rotulo("Nº Pedido", 0, 9);
    {
        auto* pedido = new QHBoxLayout;
        pedido->setSpacing(0);
        pedido->addWidget(edtnumero_pedido);
        pedido->addWidget(btnnumero_pedido);
        g->addLayout(pedido, 0, 10);
    }
    rotulo("Quantidade", 1, 0);
    g->addWidget(edtquantidade_item, 1, 1);
    rotulo("Valor", 1, 2);
    g->addWidget(edtvalor_item, 1, 3);
    rotulo("Desconto", 1, 4);
    g->addWidget(edtvalor_desconto_item, 1, 5);
    rotulo("Total", 1, 6);
    g->addWidget(edttotal_item, 1, 7);
    rotulo("Natureza", 1, 8);
    g->addWidget(edtnatureza_operacao_item, 1, 9);
    g->addWidget(edtdescricao_natureza_operacao_item, 1, 10, 1, 3);
    // Lays one tax in columns 0 to 7 of a grid row: caption, code, rate, base and value. ICMS ST,
    // PIS and COFINS pass no code field, which leaves column 1 empty and keeps the other columns
    // aligned.
    const auto linhaImposto = [&](int l, const char* nome, QLineEdit* codigo, QLineEdit* aliq, QLineEdit* base,
                                  QLineEdit* valor) {
        rotulo(nome, l, 0);
        if (codigo)
            g->addWidget(codigo, l, 1);
        rotulo("%", l, 2);
        g->addWidget(aliq, l, 3);
        rotulo("Base", l, 4);
        g->addWidget(base, l, 5);
        rotulo("Valor", l, 6);
        g->addWidget(valor, l, 7);
    };
    linhaImposto(2, "CST ICMS", edttributo_icms_item, edticms_item, edtbase_icms_item, edtvalor_icms_item);
    rotulo("Despesa Rateada", 2, 8);
    g->addWidget(edtvalor_despesa_rateada, 2, 9);
    rotulo("Mov. Estoque", 2, 10);
    g->addWidget(cbmovimenta_estoque, 2, 11);
    linhaImposto(3, "CST IPI", edttributo_ipi_item, edtipi_item, edtbase_ipi_item, edtvalor_ipi_item);
    rotulo("Plano Contas", 3, 8);
    g->addWidget(edtplano_contas_item, 3, 9, 1, 2);
    rotulo("Apuração IPI", 3, 11);
    g->addWidget(cbindicador_periodo_apuracao_ipi, 3, 12);
    linhaImposto(4, "ICMS ST", nullptr, edtsubstituicao_item, edtbase_substituicao_item, edtvalor_substituicao_item);
    lbpercentual_lucro = new QLabel(QStringLiteral("% Lucro"), this);
    g->addWidget(lbpercentual_lucro, 4, 8);
    g->addWidget(edtpercentual_lucro, 4, 9);
    lbpreco_venda = new QLabel(QStringLiteral("Preço Venda"), this);
    g->addWidget(lbpreco_venda, 4, 10);
    g->addWidget(edtpreco_venda, 4, 11);
    linhaImposto(5, "PIS", nullptr, edtaliquota_pis_item, edtbase_pis_item, edtvalor_pis_item);
    linhaImposto(6, "COFINS", nullptr, edtaliquota_cofins_item, edtbase_cofins_item, edtvalor_cofins_item);
    lbcentro_custo_item = new QLabel(QStringLiteral("Centro Custo"), this);
    g->addWidget(lbcentro_custo_item, 7, 0);
    g->addWidget(edtcentro_custo_item, 7, 1);
    g->addWidget(edtdescricao_centro_custo_item, 7, 2, 1, 5);
    // The company decides whether items carry a cost centre and a sales price.
    {
        // Hiding does not take a field out of the item. preencher still fills the cost centre,
        // profit and price fields, and valores still sends what they hold.
        const Parsis& p = ParsisEmpresaAtual();
        for (QWidget* w : std::initializer_list<QWidget*>{lbcentro_custo_item, edtcentro_custo_item,
                                                          edtdescricao_centro_custo_item})
            w->setVisible(p.USA_CENTRO_CUSTO_IT_ENTRADA());
        edtcentro_custo_item->setEnabled(p.USA_CENTRO_CUSTO_IT_ENTRADA());
        for (QWidget* w : std::initializer_list<QWidget*>{lbpercentual_lucro, edtpercentual_lucro, lbpreco_venda,
                                                          edtpreco_venda})
            w->setVisible(p.ATUALIZA_PRECO_NOTA_COMPRA());
    }

    auto* botoes = new QHBoxLayout;
    // Their Alt letters differ from the screen's own buttons beside them.
    btnnovo_item = new QPushButton(QStringLiteral("&Novo"), this);
    btnlimpar_item = new QPushButton(QStringLiteral("Li&mpar"), this);
    btngravar_item = new QPushButton(QStringLiteral("Gra&var"), this);
    btnexcluir_item = new QPushButton(QStringLiteral("E&xcluir"), this);
    for (auto* b : {btnnovo_item, btnlimpar_item, btngravar_item, btnexcluir_item}) {
        // The object name is derived from the caption: "Li&mpar" loses its & and becomes
        // "btnlimpar_item". Changing a caption therefore changes the name the button can be found
        // by, while moving the & does not.
        b->setObjectName(QStringLiteral("btn%1_item").arg(QString(b->text()).remove(QLatin1Char('&')).toLower()));
        // In a dialog an auto-default button can be pressed by Enter typed in a field; turning
        // this off keeps Enter from storing or deleting the item.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    g->addLayout(botoes, 5, 8, 2, 5);
    g->setColumnStretch(12, 1);

    // Every amount and rate of the item is refused as it is left when it does
    // not read; quantity and total with their own message.
    const std::pair<QLineEdit*, const char*> numeros[] = {
        {edtvalor_item, "Valor"}, {edtvalor_desconto_item, "Desconto"},
        {edticms_item, "% ICMS"}, {edtbase_icms_item, "Base ICMS"}, {edtvalor_icms_item, "Valor ICMS"},
        {edtipi_item, "% IPI"}, {edtbase_ipi_item, "Base IPI"}, {edtvalor_ipi_item, "Valor IPI"},
        {edtvalor_despesa_rateada, "Despesa Rateada"}, {edtsubstituicao_item, "% ICMS ST"},
        {edtbase_substituicao_item, "Base ICMS ST"}, {edtvalor_substituicao_item, "Valor ICMS ST"},
        {edtaliquota_pis_item, "% PIS"}, {edtbase_pis_item, "Base PIS"}, {edtvalor_pis_item, "Valor PIS"},
        {edtaliquota_cofins_item, "% COFINS"}, {edtbase_cofins_item, "Base COFINS"},
        {edtvalor_cofins_item, "Valor COFINS"}, {edtpercentual_lucro, "% Lucro"}, {edtpreco_venda, "Preço Venda"}};
    // The second element is the caption given for the field; it hides the rotulo lambda above
    // inside this loop.
    for (const auto& [e, rotulo] : numeros)
        ui::takesTypedNumber(e, QString::fromUtf8(rotulo));
    ui::takesTypedNumber(edtquantidade_item, QString(),
                         QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique..."));
    ui::takesTypedNumber(edttotal_item, QString(), QStringLiteral("Total do Material não Informado ou Inválido. Verifique..."));

    connect(btnnovo_item, &QPushButton::clicked, this, [this] { btnnovo_itemClick(); });
    connect(btnlimpar_item, &QPushButton::clicked, this, [this] { btnlimpar_itemClick(); });
    connect(btngravar_item, &QPushButton::clicked, this, [this] { btngravar_itemClick(); });
    connect(btnexcluir_item, &QPushButton::clicked, this, [this] { btnexcluir_itemClick(); });
    connect(edtmateria_prima_item, &QLineEdit::editingFinished, this, [this] { saiuMaterial(); });
    // A value that differs from the linked order item's needs the supervisor
    // (once per entry); refused, the order's value comes back. Before the
    // total is worked out from it.
    connect(edtvalor_item, &QLineEdit::editingFinished, this, [this] { conferirValorPedido(); });
    // For the value field this slot runs after conferirValorPedido, so the total uses the price
    // that was accepted or put back. PIS and COFINS follow at once through recalcularValores,
    // whereas the ICMS and IPI amounts are not touched here and follow when their own rate or base
    // is left.
    for (QLineEdit* e : {edtquantidade_item, edtvalor_item, edtvalor_desconto_item})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            definir(edttotal_item, regras_item_entrada::CalcularTotalItem(num(edtquantidade_item), num(edtvalor_item)));
            recalcularValores();
        });
    // A new purchase value keeps the profit percentage and moves the sales price.
    connect(edtvalor_item, &QLineEdit::editingFinished, this, [this] {
        definir(edtpreco_venda, regras_item_entrada::PrecoVenda(num(edtpercentual_lucro), num(edtvalor_item)));
    });
    // The total may be typed by hand, and PIS and COFINS then follow it. It stands until quantity,
    // value or discount is left again, which works it out anew.
    connect(edttotal_item, &QLineEdit::editingFinished, this, [this] { recalcularValores(); });
    connect(edticms_item, &QLineEdit::editingFinished, this, [this] { recalcularIcms(); });
    // Under the document situations 6 and 7 the tax fields are typed as they are.
    connect(edtbase_icms_item, &QLineEdit::editingFinished, this, [this] {
        // A typed base is kept and only the tax is worked out from it: base 200.00 at 18 gives 200
        // / 100 × 18 = 36.00. Going through recalcularIcms instead would replace the base just
        // typed.
        if (!lerCabecalho().situacaoEspecial)
            definir(edtvalor_icms_item, os::roundHalfAway(num(edtbase_icms_item) / 100 * num(edticms_item), 2));
    });
    // IPI has to come first, because recalcularIcms reads the IPI value field as one of its
    // inputs.
    connect(edtipi_item, &QLineEdit::editingFinished, this, [this] {
        recalcularIpi();
        recalcularIcms();
    });
    connect(edtbase_ipi_item, &QLineEdit::editingFinished, this, [this] {
        // As for ICMS, the typed base stays: 500.00 at 5 gives an IPI of 25.00. The ICMS is not
        // worked out again from here.
        if (!lerCabecalho().situacaoEspecial)
            definir(edtvalor_ipi_item, os::roundHalfAway(num(edtbase_ipi_item) / 100 * num(edtipi_item), 2));
    });
    for (QLineEdit* e : {edtaliquota_pis_item, edtaliquota_cofins_item})
        connect(e, &QLineEdit::editingFinished, this, [this] { recalcularValores(); });
    // Percentage and price each work out the other. This does not go round in a circle, because
    // definir uses setText, which does not emit editingFinished.
    connect(edtpercentual_lucro, &QLineEdit::editingFinished, this, [this] {
        definir(edtpreco_venda, regras_item_entrada::PrecoVenda(num(edtpercentual_lucro), num(edtvalor_item)));
    });
    connect(edtpreco_venda, &QLineEdit::editingFinished, this, [this] {
        definir(edtpercentual_lucro, regras_item_entrada::PercentualLucro(num(edtpreco_venda), num(edtvalor_item)));
    });
    connect(edtnatureza_operacao_item, &QLineEdit::editingFinished, this,
            [this] { saiuNatureza(); });
    connect(edtplano_contas_item, &QLineEdit::editingFinished, this, [this] { saiuPlanoContas(); });
    connect(edtcentro_custo_item, &QLineEdit::editingFinished, this, [this] { saiuCentroCusto(); });
    // F4: the lookup of a code field; F3: the register of its table.
    pesquisas_ = {
        {edtmateria_prima_item, "Tfrmcons_materia_prima", "IDXDESCRICAO_MATERIA_PRIMA", "IDXREFERENCIA_MATERIA_PRIMA",
         "n", "Tfrmcad_materia_prima", 0, true},
        {edtunidade_item, "Tfrmcons_unidade_medida", "IDXDESCRICAO_UNIDADE_MEDIDA", "", "n", "Tfrmcad_unidade_medida",
         6, false},
        {edtnatureza_operacao_item, "Tfrmcons_natureza_operacao", "IDXDESCRICAO_NATUREZA", "", "n",
         "Tfrmcad_natureza_operacao", 10, true},
        {edttributo_icms_item, "Tfrmcons_tributo", "IDXDESCRICAO_TRIBUTO", "", "c", "Tfrmcad_tributo", 8, true},
        {edttributo_ipi_item, "Tfrmcons_tributo_ipi", "IDXDESCRICAO_TRIBUTO_IPI", "", "c", "Tfrmcad_tributo_ipi", 2,
         true},
        {edtplano_contas_item, "Tfrmcons_plano_contas", "IDXDESCRICAO_PLANO_CONTAS", "", "s", "Tfrmcad_plano_contas",
         20, true},
        {edtcentro_custo_item, "Tfrmcons_centro_custo", "IDXDESCRICAO_CENTRO_CUSTO", "", "n", "Tfrmcad_centro_custo", 0,
         true},
    };
    // These fields get F3 and F4 through eventFilter, and some of them also the check made on
    // leaving.
    for (const PesquisaCampo& p : pesquisas_)
        p.campo->installEventFilter(this);
    // These have no lookup; the filter is there for the check made as they are left.
    for (QLineEdit* e : {edtquantidade_item, edtvalor_item, edttotal_item})
        e->installEventFilter(this);
    // The order field is read-only and has no entry in pesquisas_, so the filter handles its F4 on
    // its own.
    edtnumero_pedido->installEventFilter(this);
    // Sequence 0 reads nothing: it empties the fields, sets seq_ to 0 and marks that empty state
    // as the one shown.
    carregar(0);
}

// The checks made as a field is left by the keyboard or a click on another
// field (a button skips them), after the field's own rule has run; a failed
// one puts the focus back, the text selected.
void EditorItensEntrada::conferirSaida(QLineEdit* campo)
{
    // By the time this runs the focus has already moved, so the focused widget is where the user
    // went. Being back in the same field, or on a button, ends the check.
    QWidget* destino = QApplication::focusWidget();
    if (!editavel() || destino == campo || qobject_cast<QAbstractButton*>(destino))
        return;
    // Only an item being typed or shown: a stored one or one started by "Novo".
    if (seq_ <= 0 && edtmateria_prima_item->text().trimmed().isEmpty() &&
        edtnatureza_operacao_item->text().trimmed().isEmpty())
        return;
    QString mensagem;
    bool perguntar = false;
    // In document situations 6 and 7 the quantity, value and total may be zero, so only the
    // material, nature, unit and ICMS code are demanded there.
    const bool valores = !lerCabecalho().situacaoEspecial;
    // toInt gives 0 for text that is not a number, so letters are refused here together with a
    // blank and a zero.
    if (campo == edtmateria_prima_item && edtmateria_prima_item->text().trimmed().toInt() <= 0)
        mensagem = QStringLiteral("Material não Informado ou Inexistente. Verifique...");
    else if (campo == edtquantidade_item && valores && num(edtquantidade_item) <= 0)
        mensagem = QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique...");
    else if (campo == edtvalor_item && valores && num(edtvalor_item) <= 0) {
        mensagem = QStringLiteral("Valor do Material não Informado ou Inválido. Tem certeza que deseja continuar?");
        // A missing value is the one case that may be accepted: answering yes leaves the focus
        // where the user went, answering no brings it back like the refusals.
        perguntar = true;
    } else if (campo == edttotal_item && valores && num(edttotal_item) <= 0)
        mensagem = QStringLiteral("Total do Material não Informado ou Inválido. Verifique...");
    else if (campo == edtnatureza_operacao_item && campo->text().trimmed().isEmpty())
        mensagem = QStringLiteral("Natureza de Operação não Informado ou Inexistente. Verifique...");
    else if (campo == edtunidade_item && campo->text().trimmed().isEmpty())
        mensagem = QStringLiteral("Unidade do Material não Informado ou Inexistente. Verifique...");
    else if (campo == edttributo_icms_item && campo->text().trimmed().isEmpty())
        mensagem = QStringLiteral("Tributo do ICMS não Informado ou Inexistente. Verifique...");
    if (mensagem.isEmpty())
        return;
    if (perguntar) {
        if (Confirmar(mensagem))
            return;
    } else {
        MensagemAtencao(mensagem);
    }
    // The reason matters: the field losing focus through this call sees OtherFocusReason, which
    // eventFilter ignores. With a Tab or mouse reason its own check would start too, and two empty
    // fields could pass the focus back and forth.
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
}

// Watches the fields without swallowing their focus events, and takes over F3 and F4. The focus
// part only schedules a check; conferirSaida makes it later.
bool EditorItensEntrada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(evento)->reason();
        auto* campo = qobject_cast<QLineEdit*>(objeto);
        // Only Tab, Shift+Tab and the mouse count as leaving a field. Losing focus to a message
        // box, to another window or to a setFocus in code carries another reason and starts no
        // check.
        if (campo && (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason) &&
            (campo == edtmateria_prima_item || campo == edtquantidade_item || campo == edtvalor_item ||
             campo == edttotal_item || campo == edtnatureza_operacao_item || campo == edtunidade_item ||
             campo == edttributo_icms_item)) {
            // The check runs later, and the field may have been destroyed by then; QPointer turns
            // null in that case.
            QPointer<QLineEdit> alvo(campo);
            // A code its own rule refused and emptied lets the user go on.
            const bool digitado = !campo->text().trimmed().isEmpty();
            // The filter sees FocusOut before the line edit does, so editingFinished has not been
            // emitted yet. The zero timer puts the check after the event, once the field's own
            // rule has run and the focus has settled on its new widget.
            QTimer::singleShot(0, this, [this, alvo, digitado] {
                // With a material typed as 55, refused and emptied by saiuMaterial, digitado is
                // true and the text now blank, so no second message follows. A field that was
                // blank from the start is checked.
                if (alvo && !(digitado && alvo->text().trimmed().isEmpty()))
                    conferirSaida(alvo);
            });
        }
    }
    if (evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == edtnumero_pedido && k->modifiers() == Qt::NoModifier && k->key() == Qt::Key_F4) {
            edtnumero_pedidoButtonClick();
            return true;
        }
        // Modified keys such as Alt+F4 pass through untouched. Returning true consumes the key, so
        // no other widget reacts to it.
        if (k->modifiers() == Qt::NoModifier && (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F3))
            for (const PesquisaCampo& p : pesquisas_)
                if (p.campo == objeto) {
                    if (k->key() == Qt::Key_F4)
                        pesquisar(p);
                    else
                        cadastrar(p);
                    return true;
                }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Opens the lookup of one code field and applies the chosen code. The entry in pesquisas_ supplies
// the form, the indexes, the search mode and the size limit that decides how the answer is read. A
// lookup that brings no usable code leaves the field unchanged.
void EditorItensEntrada::pesquisar(const PesquisaCampo& p)
{
    if (p.soEditavel && !editavel())
        return;
    PedidoPesquisa pedido;
    pedido.modo = QString::fromLatin1(p.modo);
    pedido.indiceNome = QString::fromLatin1(p.indice);
    pedido.indiceAlternativo = QString::fromLatin1(p.indiceAlternativo);
    // The search starts from what is already there: the description for a nature, the code itself
    // for an account. The other fields open it with no starting text.
    if (p.campo == edtnatureza_operacao_item)
        pedido.texto = edtdescricao_natureza_operacao_item->text();
    else if (p.campo == edtplano_contas_item)
        pedido.texto = edtplano_contas_item->text();
    // Materials only, unless the entry's nature lifts the filter. naturezaSemFiltroProduto costs a
    // database read, and the order of the test keeps it to the material field.
    if (p.campo == edtmateria_prima_item && !naturezaSemFiltroProduto())
        pedido.filtro.tipo = QStringLiteral("Material");
    const QString titulo = window()->windowTitle();
    const QString classe = QString::fromLatin1(p.consulta);
    const RespostaPesquisa r = Pesquisar(pedido, [this, classe] { AbrirFormulario(classe, this, true); });
    // The title is read before the lookup opens and written to the shared variable once it
    // returns, so that variable names this window again.
    TituloTelaAtiva = titulo;
    if (p.campo != edtmateria_prima_item)
        IndicePesquisaNome.clear();
    QString valor;
    // A size of 0 marks a numeric code, taken from r.codigo, where 0 counts as no choice. Any
    // other size is the longest text accepted: with the nature's 10, a code of 11 characters is
    // dropped rather than cut.
    if (p.tamanho == 0) {
        if (r.escolheu() && r.codigo != 0)
            valor = QString::number(r.codigo);
    } else {
        const QString t = r.texto.trimmed();
        if (!t.isEmpty() && t.size() <= p.tamanho)
            valor = t;
    }
    if (valor.isEmpty())
        return;
    // Read and applied as if typed.
    p.campo->setText(valor);
    p.campo->setFocus();
    // setText does not emit editingFinished, so it is emitted by hand. Without it the field would
    // show the code while its description, unit or tax codes stayed those of the previous one.
    Q_EMIT p.campo->editingFinished();
    if (p.campo != edtmateria_prima_item)
        p.campo->selectAll();
}

// Opens the register behind a code field. Nothing is read back afterwards, so the field keeps its
// text and descriptions are not refreshed until its rule runs again.
void EditorItensEntrada::cadastrar(const PesquisaCampo& p)
{
    const QString titulo = window()->windowTitle();
    // The material typed is handed over through this shared variable; blank or non-numeric text
    // hands over 0.
    if (p.campo == edtmateria_prima_item)
        CodigoSelecionado = edtmateria_prima_item->text().trimmed().toInt();
    AbrirFormulario(QString::fromLatin1(p.cadastro), this, true);
    TituloTelaAtiva = titulo;
}

// The entry's nature lets any product in (else only materials are listed).
bool EditorItensEntrada::naturezaSemFiltroProduto()
{
    // The nature asked about is the one in the entry's header, not the one typed on the item.
    const CabecalhoItem c = lerCabecalho();
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT NAO_FILTRAR_TIPO_PRODUTO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("C"), c.natureza);
    q.open();
    // Only a stored "2" lifts the filter; a missing nature, a NULL or another value keeps it.
    const bool livre = !q.isEmpty() && !q.field(0).isNull() && q.field(0).asString().trimmed() == QLatin1String("2");
    tr.commit();
    return livre;
}

// Cuts the editor off from its host. A line edit can still emit editingFinished as it loses focus,
// and after this call that no longer reaches the rules here. Emptying lig_ lets go of whatever the
// callbacks captured. The button connections are not touched.
void EditorItensEntrada::desligar()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        disconnect(e, nullptr, this, nullptr);
    lig_ = {};
}

// The calculations and valores read numbers through the same typedNumber, so what is worked out
// and what is stored come from one reading of the text.
double EditorItensEntrada::num(QLineEdit* e) const { return ui::typedNumber(e); }

// Neither textEdited nor editingFinished is emitted by setText, so writing a calculated amount
// does not start the rules of the field it goes into.
void EditorItensEntrada::definir(QLineEdit* e, double v, int casas) { e->setText(os::formatNumber(v, casas)); }

// Reads the header anew on each call, in a short transaction of its own, so a status or nature
// changed on another station is seen by the next rule. Without a numeroEntrada callback it asks
// for entry 0. When there is no row, existe stays unset by this method and callers test it before
// relying on the rest.
EditorItensEntrada::CabecalhoItem EditorItensEntrada::lerCabecalho()
{
    CabecalhoItem c;
    db::Transaction tr(banco_, db::readCommittedNoWait());
    // The supplier's state is its city's.
    db::Query q(tr, QStringLiteral("SELECT E.STATUS, E.NATUREZA, E.PLANO_CONTAS, E.NOME_FORNECEDOR, C.ESTADO, "
                                   "E.FORNECEDOR, E.SITUACAO_DOCUMENTO_FISCAL, E.USA_IPI_BASE_ICMS, E.TIPO_NOTA_FISCAL "
                                   "FROM ENTRADA E LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = "
                                   "E.FORNECEDOR LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE E.EMPRESA = :E AND "
                                   "E.NUMERO = :N"));
    q.setInt("E", EmpresaAtual);
    q.setInt("N", lig_.numeroEntrada ? lig_.numeroEntrada() : 0);
    q.open();
    if (!q.isEmpty()) {
        c.existe = true;
        c.status = q.field(0).asString();
        c.natureza = q.field(1).asString();
        c.planoContas = q.field(2).asString();
        c.nomeFornecedor = q.field(3).asString();
        c.estadoFornecedor = q.field(4).asString();
        c.fornecedor = q.field(5).asInt();
        const int s = q.field(6).asInt();
        // These two situations switch off the automatic ICMS and IPI amounts and the demand for
        // positive quantity, value and total as a field is left.
        c.situacaoEspecial = s == 6 || s == 7;
        c.ipiNaBase = q.field(7).asString() == QLatin1String("2");
        c.tipoNota = q.field(8).asString();
    }
    tr.commit();
    return c;
}

// Shows a map of item columns in the fields, without recalculating anything, so stored amounts
// appear as they were saved. The map may be partial or empty: what it lacks is shown blank.
// Descriptions of nature and cost centre are cleared, and the nature's is filled afterwards by
// carregar or aplicarNatureza.
void EditorItensEntrada::preencher(const QVariantMap& i)
{
    // A key that is absent leaves the field blank, while a key holding 0 is shown as a formatted
    // zero. btnnovo_itemClick relies on this to start with zero taxes and an empty quantity.
    // Quantity and value are shown with 4 decimals, the other numbers with 2.
    const auto n = [&](QLineEdit* e, const char* c, int casas) {
        e->setText(i.contains(QLatin1String(c)) ? os::formatNumber(i.value(QLatin1String(c)).toDouble(), casas)
                                                : QString());
    };
    // A material of 0 means none and is shown blank, so that a 0 is not taken for a typed code.
    edtmateria_prima_item->setText(i.value("MATERIA_PRIMA").toInt() > 0 ? i.value("MATERIA_PRIMA").toString() : "");
    edtdescricao_materia_prima_item->setText(i.value("DESCRICAO").toString());
    edtunidade_item->setText(i.value("UNIDADE").toString());
    n(edtquantidade_item, "QUANTIDADE_COMPRA", 4);
    n(edtvalor_item, "VALOR", 4);
    n(edtvalor_desconto_item, "DESCONTO", 2);
    n(edttotal_item, "TOTAL", 2);
    edtnatureza_operacao_item->setText(i.value("NATUREZA_OPERACAO").toString());
    edttributo_icms_item->setText(i.value("TRIBUTO_ICMS").toString());
    n(edticms_item, "ICMS", 2);
    n(edtbase_icms_item, "BASE_ICMS", 2);
    n(edtvalor_icms_item, "VALOR_ICMS", 2);
    edttributo_ipi_item->setText(i.value("TRIBUTO_IPI").toString());
    n(edtipi_item, "IPI", 2);
    n(edtbase_ipi_item, "BASE_IPI", 2);
    n(edtvalor_ipi_item, "VALOR_IPI", 2);
    n(edtvalor_despesa_rateada, "VALOR_DESPESA_RATEADO", 2);
    n(edtsubstituicao_item, "SUBSTITUICAO", 2);
    n(edtbase_substituicao_item, "BASE_SUBSTITUICAO", 2);
    n(edtvalor_substituicao_item, "VALOR_SUBSTITUICAO", 2);
    n(edtaliquota_pis_item, "ALIQUOTA_PIS", 2);
    n(edtbase_pis_item, "BASE_PIS", 2);
    n(edtvalor_pis_item, "VALOR_PIS", 2);
    n(edtaliquota_cofins_item, "ALIQUOTA_COFINS", 2);
    n(edtbase_cofins_item, "BASE_COFINS", 2);
    n(edtvalor_cofins_item, "VALOR_COFINS", 2);
    edtplano_contas_item->setText(i.value("PLANO_CONTAS").toString());
    edtcentro_custo_item->setText(i.value("CENTRO_CUSTO").toInt() > 0 ? i.value("CENTRO_CUSTO").toString() : QString());
    edtdescricao_centro_custo_item->clear();
    // "2" selects index 0, "Sim"; an absent or different value selects "Não".
    cbmovimenta_estoque->setCurrentIndex(i.value("MOVIMENTA_ESTOQUE").toString() == QLatin1String("2") ? 0 : 1);
    // findText gives -1 for an unknown text; max turns that into 0, the blank choice, instead of
    // leaving the combo with no selection.
    cbindicador_periodo_apuracao_ipi->setCurrentIndex(
        std::max(0, cbindicador_periodo_apuracao_ipi->findText(i.value("INDICADOR_PERIODO_APURACAO_IPI").toString())));
    n(edtpercentual_lucro, "PERCENTUAL_LUCRO", 2);
    n(edtpreco_venda, "PRECO_VENDA", 2);
    edtnumero_pedido->setText(i.value("NUMERO_PEDIDO").toString());
    // The order's item sequence and the PIS and COFINS codes have no field of their own. They are
    // kept in members so that valores can send them back with the item.
    seqPedido_ = i.value("SEQ_PEDIDO").toString();
    tributoPis_ = i.value("TRIBUTO_PIS").toString();
    tributoCofins_ = i.value("TRIBUTO_COFINS").toString();
    edtdescricao_natureza_operacao_item->clear();
}

// Loads the stored item seq, or empties the form for 0. The reading goes into lido_, which
// gravarItem later passes on as the state the user started from, so each change of the shown item
// has to come through here or leave seq_ at 0.
void EditorItensEntrada::carregar(int seq)
{
    QVariantMap i;
    if (seq > 0 && lig_.numeroEntrada) {
        db::Transaction tr(banco_, db::readCommittedNoWait());
        i = itens_entrada::LerItemEntrada(tr, EmpresaAtual, lig_.numeroEntrada(), seq);
        tr.commit();
    }
    // An item that is no longer stored is treated as none, so a later save would insert and not
    // update a missing row.
    seq_ = i.isEmpty() ? 0 : seq;
    lido_ = i;
    preencher(i);
    if (!i.isEmpty()) {
        db::Transaction tr(banco_, db::readCommittedNoWait());
        // Only the description and the PIS/COFINS flags are taken from the nature. Its tax codes
        // are not applied, because the stored item has its own.
        db::Query q(tr, QStringLiteral("SELECT DESCRICAO, GERA_CREDITO_DEBITO_PIS, GERA_CREDITO_DEBITO_COFINS, "
                                       "INCIDE_PIS_COFINS FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt("E", EmpresaAtual);
        q.setString("C", i.value("NATUREZA_OPERACAO").toString());
        q.open();
        edtdescricao_natureza_operacao_item->setText(q.isEmpty() ? QString() : q.field(0).asString());
        // Without a row each flag is false, which disables the PIS and COFINS fields. The test for
        // an empty result comes first so that no field is read from it.
        const auto dois = [&](int c) { return !q.isEmpty() && q.field(c).asString() == QLatin1String("2"); };
        habilitarPisCofins(dois(1) || dois(3), dois(2) || dois(3));
        tr.commit();
    }
    // Last, once the fields hold their final text, so that filling them does not count as typing.
    marcarMostrado();
}

// Collects the form into a map with the column names preencher reads, plus a few that exist only
// for saving. Disabled and hidden fields are included. The stock flag is shown by preencher but is
// not among the values sent.
QVariantMap EditorItensEntrada::valores() const
{
    QVariantMap i;
    const auto n = [&](const char* c, QLineEdit* e) { i.insert(QLatin1String(c), ui::typedNumber(e)); };
    const auto t = [&](const char* c, QLineEdit* e) { i.insert(QLatin1String(c), e->text().trimmed()); };
    // SEQ is present only for an item already stored; its absence marks a new one.
    if (seq_ > 0)
        i.insert("SEQ", seq_);
    i.insert("MATERIA_PRIMA", edtmateria_prima_item->text().trimmed().toInt());
    i.insert("DESCRICAO", edtdescricao_materia_prima_item->text());
    t("UNIDADE", edtunidade_item);
    n("QUANTIDADE_COMPRA", edtquantidade_item);
    n("VALOR", edtvalor_item);
    n("DESCONTO", edtvalor_desconto_item);
    n("TOTAL", edttotal_item);
    t("NATUREZA_OPERACAO", edtnatureza_operacao_item);
    t("TRIBUTO_ICMS", edttributo_icms_item);
    n("ICMS", edticms_item);
    n("BASE_ICMS", edtbase_icms_item);
    n("VALOR_ICMS", edtvalor_icms_item);
    t("TRIBUTO_IPI", edttributo_ipi_item);
    n("IPI", edtipi_item);
    n("BASE_IPI", edtbase_ipi_item);
    n("VALOR_IPI", edtvalor_ipi_item);
    n("VALOR_DESPESA_RATEADO", edtvalor_despesa_rateada);
    n("SUBSTITUICAO", edtsubstituicao_item);
    n("BASE_SUBSTITUICAO", edtbase_substituicao_item);
    n("VALOR_SUBSTITUICAO", edtvalor_substituicao_item);
    n("ALIQUOTA_PIS", edtaliquota_pis_item);
    n("BASE_PIS", edtbase_pis_item);
    n("VALOR_PIS", edtvalor_pis_item);
    n("ALIQUOTA_COFINS", edtaliquota_cofins_item);
    n("BASE_COFINS", edtbase_cofins_item);
    n("VALOR_COFINS", edtvalor_cofins_item);
    t("PLANO_CONTAS", edtplano_contas_item);
    const int centroCusto = edtcentro_custo_item->text().trimmed().toInt();
    i.insert("CENTRO_CUSTO", db::codeOrNull(centroCusto));
    i.insert("INDICADOR_PERIODO_APURACAO_IPI", cbindicador_periodo_apuracao_ipi->currentText());
    n("PERCENTUAL_LUCRO", edtpercentual_lucro);
    n("PRECO_VENDA", edtpreco_venda);
    i.insert("TRIBUTO_PIS", tributoPis_);
    i.insert("TRIBUTO_COFINS", tributoCofins_);
    // Both order keys are left out when the item has no order, instead of being sent as blank and
    // 0.
    if (!edtnumero_pedido->text().trimmed().isEmpty()) {
        i.insert("NUMERO_PEDIDO", edtnumero_pedido->text().trimmed());
        i.insert("SEQ_PEDIDO", seqPedido_.toInt());
    }
    const QString icms = edttributo_icms_item->text().trimmed();
    // A code that CodigoSimplesNacional recognises is also sent without its first character, as
    // "0102" gives "102". gravarItem cuts it the same way to look it up, so the two have to change
    // together. For other codes the column is emptied.
    i.insert("TRIBUTO_SIMPLES_NACIONAL", regras_item_entrada::CodigoSimplesNacional(icms) ? icms.mid(1) : QString());
    i.insert("ITEM_CONFERIDO", QStringLiteral("2"));
    return i;
}

// Works out PIS and COFINS again from the total less the discount. Both share that net amount and
// differ only in the rate, so a change to either rate refreshes the two of them.
void EditorItensEntrada::recalcularValores()
{
    const double liquido =
        regras_item_entrada::TotalLiquidoItem(num(edttotal_item), num(edtvalor_desconto_item));
    const auto pis = regras_item_entrada::PisCofins(num(edtaliquota_pis_item), liquido);
    const auto cofins = regras_item_entrada::PisCofins(num(edtaliquota_cofins_item), liquido);
    definir(edtbase_pis_item, pis.base);
    definir(edtvalor_pis_item, pis.valor);
    definir(edtbase_cofins_item, cofins.base);
    definir(edtvalor_cofins_item, cofins.valor);
}

// Works out ICMS base and value from the net total, the IPI value and the apportioned expense; the
// header decides through ipiNaBase how the IPI is taken. It reads the IPI from its field, so
// recalcularIpi has to have run before when both change.
void EditorItensEntrada::recalcularIcms()
{
    const CabecalhoItem c = lerCabecalho();
    if (c.situacaoEspecial)
        return;
    const auto v = regras_item_entrada::Icms(
        num(edticms_item), regras_item_entrada::TotalLiquidoItem(num(edttotal_item), num(edtvalor_desconto_item)),
        num(edtvalor_ipi_item), num(edtvalor_despesa_rateada), c.ipiNaBase);
    definir(edtbase_icms_item, v.base);
    definir(edtvalor_icms_item, v.valor);
}

// Same pattern as the ICMS, but without the ICMS amounts among its inputs; that is what lets IPI
// be worked out first. In situations 6 and 7 the fields keep what was typed.
void EditorItensEntrada::recalcularIpi()
{
    if (lerCabecalho().situacaoEspecial)
        return;
    const auto v = regras_item_entrada::Ipi(
        num(edtipi_item), regras_item_entrada::TotalLiquidoItem(num(edttotal_item), num(edtvalor_desconto_item)),
        num(edtvalor_despesa_rateada));
    definir(edtbase_ipi_item, v.base);
    definir(edtvalor_ipi_item, v.valor);
}

// Copies a nature's defaults to the item: its tax codes, the stock flag and, with comPisCofins,
// the company's PIS and COFINS rates. Codes already in the fields are overwritten, which is why
// carregar does not use it for a stored item. An unknown code only clears the description.
void EditorItensEntrada::aplicarNatureza(const QString& codigo, bool comPisCofins)
{
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TRIBUTO, TRIBUTO_IPI, TRIBUTO_PIS, TRIBUTO_COFINS, "
                                   "GERA_CREDITO_DEBITO_PIS, GERA_CREDITO_DEBITO_COFINS, MOVIMENTA_ESTOQUE, "
                                   "INCIDE_PIS_COFINS FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt("E", EmpresaAtual);
    q.setString("C", codigo);
    q.open();
    if (q.isEmpty()) {
        edtdescricao_natureza_operacao_item->clear();
        tr.commit();
        return;
    }
    // Either flag opens the fields, the credit one or INCIDE_PIS_COFINS, which serves both taxes.
    habilitarPisCofins(q.field(5).asString() == QLatin1String("2") || q.field(8).asString() == QLatin1String("2"),
                       q.field(6).asString() == QLatin1String("2") || q.field(8).asString() == QLatin1String("2"));
    edtdescricao_natureza_operacao_item->setText(q.field(0).asString());
    cbmovimenta_estoque->setCurrentIndex(q.field(7).asString() == QLatin1String("2") ? 0 : 1);
    edttributo_icms_item->setText(q.field(1).asString());
    edttributo_ipi_item->setText(q.field(2).asString());
    tributoPis_ = q.field(3).asString();
    tributoCofins_ = q.field(4).asString();
    if (comPisCofins) {
        const Parsis& p = ParsisEmpresaAtual();
        // The rate follows the credit flag alone. A nature with GERA_CREDITO_DEBITO_PIS other than
        // "2" but INCIDE_PIS_COFINS at "2" opens the PIS fields with a rate of 0 for the user to
        // fill.
        definir(edtaliquota_pis_item, q.field(5).asString() == QLatin1String("2") ? p.ALIQUOTA_PIS() : 0.0);
        definir(edtaliquota_cofins_item, q.field(6).asString() == QLatin1String("2") ? p.ALIQUOTA_COFINS() : 0.0);
        // After the rates are in their fields, since the amounts are worked out from there.
        recalcularValores();
    }
    tr.commit();
}

// The PIS and COFINS fields are typed only where the nature gives their
// credit or bears them.
void EditorItensEntrada::habilitarPisCofins(bool pis, bool cofins)
{
    // Disabling a field does not clear it: its amount stays visible and is still sent by valores.
    for (QLineEdit* e : {edtaliquota_pis_item, edtbase_pis_item, edtvalor_pis_item})
        e->setEnabled(pis);
    for (QLineEdit* e : {edtaliquota_cofins_item, edtbase_cofins_item, edtvalor_cofins_item})
        e->setEnabled(cofins);
}

// A typed nature must exist and fit the supplier's state; refused, the nature,
// its codes and the PIS/COFINS amounts are emptied.
void EditorItensEntrada::saiuNatureza()
{
    const QString codigo = edtnatureza_operacao_item->text().trimmed();
    // A blank nature changes nothing here; telling the user that it is required is up to
    // conferirSaida and the checks on saving.
    if (codigo.isEmpty())
        return;
    bool existe = false;
    {
        // The block ends the transaction before the header is read in another one and before a
        // message can wait for the user.
        db::Transaction tr(banco_, db::readCommittedNoWait());
        db::Query q(tr, QStringLiteral("SELECT 1 FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt("E", EmpresaAtual);
        q.setString("C", codigo);
        q.open();
        existe = !q.isEmpty();
        tr.commit();
    }
    QString recusa;
    // The supplier's state is tested only for a nature that exists. ValidarNaturezaEstado answers
    // with the text of the refusal, empty when the nature fits.
    if (existe) {
        const CabecalhoItem c = lerCabecalho();
        recusa = ValidarNaturezaEstado(codigo, c.nomeFornecedor, c.estadoFornecedor, ParsisEmpresaAtual().ESTADO());
        if (!recusa.isEmpty())
            MensagemAtencao(recusa);
    }
    if (existe && recusa.isEmpty()) {
        aplicarNatureza(codigo, true);
        return;
    }
    // Refused, its codes go; an unknown nature stays as typed, told where it
    // was typed, one refused for the supplier's state goes with them.
    for (QLineEdit* e : {edttributo_icms_item, edttributo_ipi_item})
        e->clear();
    // Emptying the field also tells eventFilter that the code was already refused, so the user may
    // go on without a second message.
    if (existe)
        edtnatureza_operacao_item->clear();
    edtdescricao_natureza_operacao_item->clear();
    tributoPis_.clear();
    tributoCofins_.clear();
    // Written as zeros and not cleared, so no amount of the refused nature is left to be saved.
    for (QLineEdit* e : {edtaliquota_pis_item, edtbase_pis_item, edtvalor_pis_item, edtaliquota_cofins_item,
                         edtbase_cofins_item, edtvalor_cofins_item})
        definir(e, 0);
    // Comes after the clearing, so that the form is already consistent when the refusal is shown.
    if (!existe)
        RecusarCodigoDigitado(edtnatureza_operacao_item, MensagemCodigoInexistente(QStringLiteral("Natureza"), codigo, true));
}

// Applies the material just typed or looked up: reads the product and the entry's nature in one
// transaction, has ConferirMaterial judge them, then fills description, unit, profit and price. A
// blank field is left without touching the others.
void EditorItensEntrada::saiuMaterial()
{
    const int codigo = edtmateria_prima_item->text().trimmed().toInt();
    regras_item_entrada::ProdutoItem p;
    QString unidade;
    double lucro = 0, preco = 0;
    bool naoFiltrar = false;
    {
        db::Transaction tr(banco_, db::readCommittedNoWait());
        db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_MATERIA_PRIMA, "
                                       "TIPO_ITEM_PRODUTO, CLASSIFICACAO_FISCAL, PERCENTUAL_LUCRO, PRECO_VENDA FROM "
                                       "PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", codigo);
        q.open();
        if (!q.isEmpty()) {
            // Filled by position, so the column numbers follow the struct and not the SELECT.
            // Column 2, the unit, is skipped here and read separately below.
            p = {true, q.field(0).asInt(), q.field(1).asString(), q.field(3).asString(), q.field(4).asString(),
                 q.field(5).asString(), q.field(6).asString()};
            unidade = q.field(2).asString();
            lucro = q.field(7).asDouble();
            preco = q.field(8).asDouble();
        }
        // The nature is that of the stored entry, found through its header. No entry, or no
        // nature, keeps the product filter on.
        db::Query n(tr, QStringLiteral("SELECT N.NAO_FILTRAR_TIPO_PRODUTO FROM ENTRADA E JOIN NATUREZA_OPERACAO N ON "
                                       "N.EMPRESA = E.EMPRESA AND N.CADASTRO = E.NATUREZA WHERE E.EMPRESA = :E AND "
                                       "E.NUMERO = :N"));
        n.setInt("E", EmpresaAtual);
        n.setInt("N", lig_.numeroEntrada ? lig_.numeroEntrada() : 0);
        n.open();
        naoFiltrar = !n.isEmpty() && n.field(0).asString() == QLatin1String("2");
        tr.commit();
    }
    const QString digitado = edtmateria_prima_item->text().trimmed();
    if (digitado.isEmpty())
        return;
    // A code of no material is refused where it was typed, the typing kept.
    if (!p.existe) {
        for (QLineEdit* e : {edtunidade_item, edtpercentual_lucro, edtpreco_venda})
            e->clear();
        edtdescricao_materia_prima_item->clear();
        RecusarCodigoDigitado(edtmateria_prima_item, MensagemCodigoInexistente(QStringLiteral("Material"), digitado, true));
        return;
    }
    // A message does not by itself mean refusal: it is shown first, and a material that is
    // accepted with a warning goes on to fill the fields.
    const auto a = regras_item_entrada::ConferirMaterial(p, naoFiltrar, ParsisEmpresaAtual().GERA_SPED_FISCAL());
    if (!a.mensagem.isEmpty())
        MensagemAtencao(a.mensagem);
    // Unlike an unknown code, a refused material is emptied along with what came from it, so it
    // cannot be saved by mistake later.
    if (!a.aceito) {
        for (QLineEdit* e : {edtmateria_prima_item, edtunidade_item, edtpercentual_lucro, edtpreco_venda})
            e->clear();
        edtdescricao_materia_prima_item->clear();
        return;
    }
    // Unit, percentage and price are taken from the product each time this runs, replacing what
    // was typed in them before.
    edtdescricao_materia_prima_item->setText(p.descricao);
    edtunidade_item->setText(unidade);
    definir(edtpercentual_lucro, lucro);
    definir(edtpreco_venda, preco);
}

// Only an analytic account is taken. It may be typed with or without its
// dots, as the entry's own account; an unknown one is refused where it was
// typed, the typing kept.
void EditorItensEntrada::saiuPlanoContas()
{
    const QString digitado = edtplano_contas_item->text().trimmed();
    if (digitado.isEmpty())
        return;
    QString codigo, descricao, tipo;
    bool existe = false;
    {
        db::Transaction tr(banco_, db::readCommittedNoWait());
        db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C"));
        // The text is tried as typed first and then in the dotted form from FormatarPlanoContas.
        // The loop stops at the first account found, and codigo keeps the form that matched.
        for (const QString& c : {digitado, detalhes_entrada::FormatarPlanoContas(digitado)}) {
            q.setInt("E", EmpresaAtual);
            q.setString("C", c);
            q.open();
            existe = !q.isEmpty();
            if (existe) {
                codigo = c;
                descricao = q.field(0).asString();
                tipo = q.field(1).asString();
            }
            // The same query serves both attempts, so it is closed before new parameters are
            // bound. The result fields are copied out before that.
            q.close();
            if (existe)
                break;
        }
        tr.commit();
    }
    if (!existe) {
        RecusarCodigoDigitado(edtplano_contas_item, MensagemCodigoInexistente(QStringLiteral("Plano Contas"), digitado, true));
        return;
    }
    // An account typed without its dots is replaced by the form in which it is stored, since that
    // is what valores sends.
    if (codigo != edtplano_contas_item->text())
        edtplano_contas_item->setText(codigo);
    // The message is built from the account found, and only then is the field emptied; the other
    // order would leave an empty field behind an open message.
    if (tipo != QStringLiteral("Analítico")) {
        MensagemAtencao(MensagemContaNaoAnalitica(codigo, descricao, tipo));
        edtplano_contas_item->clear();
    }
}

// An unknown cost centre is refused where it was typed, the typing kept.
void EditorItensEntrada::saiuCentroCusto()
{
    const QString digitado = edtcentro_custo_item->text().trimmed();
    // An optional tells a cost centre whose description is blank, which is accepted, from one that
    // does not exist.
    std::optional<QString> descricao;
    // Letters and 0 give no positive code, so the query is skipped and the text is refused as
    // unknown. A blank field only clears the description.
    if (const int codigo = digitado.toInt(); codigo > 0) {
        db::Transaction tr(banco_, db::readCommittedNoWait());
        db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CENTRO_CUSTO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", codigo);
        q.open();
        if (!q.isEmpty())
            descricao = q.field(0).asString();
        tr.commit();
    }
    edtdescricao_centro_custo_item->setText(descricao.value_or(QString()));
    if (!digitado.isEmpty() && !descricao)
        RecusarCodigoDigitado(edtcentro_custo_item, MensagemCodigoInexistente(QStringLiteral("Centro Custo"), digitado, true));
}

// Without the callback the editor counts as editable.
bool EditorItensEntrada::editavel() const { return !lig_.editavel || lig_.editavel(); }

// The entry reloaded must exist and not be closed ("Lançada" on another station too).
bool EditorItensEntrada::podeAlterar(const CabecalhoItem& c)
{
    // The host is told through semCabecalho after the message, so it can react to an entry that is
    // gone.
    if (!c.existe) {
        MensagemAtencao(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        if (lig_.semCabecalho)
            lig_.semCabecalho();
        return false;
    }
    // The status comes from the header the caller has just read, not from what the screen shows.
    if (c.status == nota_compra::Lancada) {
        recusarNotaLancada(c.status);
        return false;
    }
    return true;
}

// The item is reloaded, so changes typed on the closed entry are dropped, and then the host is
// told that the entry was closed. The host's callback runs last and finds the editor already
// showing stored data.
void EditorItensEntrada::recusarNotaLancada(const QString& status)
{
    MensagemAtencao(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(status));
    carregar(seq_);
    if (lig_.notaLancada)
        lig_.notaLancada();
}

// Starts an item with the header's nature and account and zero taxes. Nothing is written until it
// is saved.
void EditorItensEntrada::btnnovo_itemClick()
{
    if (!editavel())
        return;
    const CabecalhoItem c = lerCabecalho();
    if (!podeAlterar(c))
        return;
    // lido_ still holds the previous item, but gravarItem passes it on only when seq_ is above 0,
    // so the new item is not compared with it.
    seq_ = 0;
    preencher({{"NATUREZA_OPERACAO", c.natureza}, {"PLANO_CONTAS", c.planoContas}, {"ICMS", 0.0},
               {"BASE_ICMS", 0.0}, {"VALOR_ICMS", 0.0}, {"IPI", 0.0}, {"BASE_IPI", 0.0}, {"VALOR_IPI", 0.0},
               {"SUBSTITUICAO", 0.0}, {"BASE_SUBSTITUICAO", 0.0}, {"VALOR_SUBSTITUICAO", 0.0},
               {"INDICADOR_PERIODO_APURACAO_IPI", ParsisEmpresaAtual().INDICADOR_PERIODO_APURACAO_IPI()}});
    // Has to follow preencher, which clears the nature's description and the PIS and COFINS codes
    // that this call fills.
    aplicarNatureza(c.natureza, true);
    // Marked after the defaults are in, so they are not mistaken for something the user typed.
    marcarMostrado();
    edtmateria_prima_item->setFocus();
}

void EditorItensEntrada::marcarMostrado() { item_.marcarMostrado(); }

bool EditorItensEntrada::itemDigitado() const { return item_.digitado(); }

bool EditorItensEntrada::settleInput()
{
    // The entry's own save stores the item typed first, as "Gra&var" does.
    return item_.assentar(lerCabecalho().existe, [this] { return gravarItem(false); });
}

// Goes back to the stored item, dropping what was typed. For an item not yet stored, seq_ is 0 and
// the form is left blank, without the header's nature and account that "Novo" puts in.
void EditorItensEntrada::btnlimpar_itemClick()
{
    carregar(seq_);
    edtmateria_prima_item->setFocus();
}

bool EditorItensEntrada::btngravar_itemClick() { return gravarItem(true); }

// Saves in three stages: collect the item and the facts the rules need, let ConferirItem judge
// them, then write in a separate transaction. It returns true only after the commit. seguir
// decides what follows: true moves to the next item or offers a new one, false just shows the
// stored item, which is what settleInput needs.
bool EditorItensEntrada::gravarItem(bool seguir)
{
    using namespace regras_item_entrada;
    if (!editavel())
        return false;
    const CabecalhoItem c = lerCabecalho();
    // podeAlterar is called here for its message and its callback. A closed entry is not stopped
    // at this point; its status goes to ConferirItem, whose refusal is handled below.
    if (!c.existe) {
        podeAlterar(c);
        return false;
    }
    // Taken once, so the checks and the write work on the same values even if a dialog runs in
    // between.
    const QVariantMap item = valores();
    DadosItem d;
    d.statusNota = c.status;
    d.tipoNotaFiscal = c.tipoNota;
    d.situacaoEspecial = c.situacaoEspecial;
    const Parsis& par = ParsisEmpresaAtual();
    d.geraSpedFiscal = par.GERA_SPED_FISCAL();
    d.obrigaPedido = par.OBRIGA_PEDIDO_ITEM_NOTA_COMPRA();
    d.unidade = item.value("UNIDADE").toString();
    d.quantidadeCompra = item.value("QUANTIDADE_COMPRA").toDouble();
    d.valor = item.value("VALOR").toDouble();
    d.total = item.value("TOTAL").toDouble();
    d.numeroPedido = item.value("NUMERO_PEDIDO").toString();
    d.natureza = item.value("NATUREZA_OPERACAO").toString();
    d.tributoIpi = item.value("TRIBUTO_IPI").toString();
    d.ipi = item.value("IPI").toDouble();
    d.baseIpi = item.value("BASE_IPI").toDouble();
    d.valorIpi = item.value("VALOR_IPI").toDouble();
    d.tributoIcms = item.value("TRIBUTO_ICMS").toString();
    d.icms = item.value("ICMS").toDouble();
    d.baseIcms = item.value("BASE_ICMS").toDouble();
    d.valorIcms = item.value("VALOR_ICMS").toDouble();
    d.substituicao = item.value("SUBSTITUICAO").toDouble();
    d.baseSubstituicao = item.value("BASE_SUBSTITUICAO").toDouble();
    d.valorSubstituicao = item.value("VALOR_SUBSTITUICAO").toDouble();
    d.tributoPis = tributoPis_;
    d.tributoCofins = tributoCofins_;
    {
        // All lookups share one transaction that is committed before ConferirItem, so none stays
        // open while the user answers a question.
        db::Transaction tr(banco_, db::readCommittedNoWait());
        // Binds the company itself, so each statement given to it must contain :E; vincular binds
        // the rest.
        const auto existe = [&](const QString& sql, const std::function<void(db::Query&)>& vincular) {
            db::Query q(tr, sql);
            q.setInt("E", EmpresaAtual);
            vincular(q);
            q.open();
            return !q.isEmpty();
        };
        db::Query p(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, TIPO_ITEM_PRODUTO, CLASSIFICACAO_FISCAL, "
                                       "INATIVO, TIPO_MATERIA_PRIMA FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
        p.setInt("E", EmpresaAtual);
        p.setInt("C", item.value("MATERIA_PRIMA").toInt());
        p.open();
        if (!p.isEmpty() && p.field(0).asInt() > 0) {
            // By position again, and with other column numbers than in saiuMaterial because the
            // SELECT is ordered differently. A product that is not found leaves the defaults of
            // d.produto.
            d.produto = {true, p.field(0).asInt(), p.field(1).asString(), p.field(5).asString(),
                         p.field(6).asString(), p.field(3).asString(), p.field(4).asString()};
            d.unidadeEstoque = p.field(2).asString();
        }
        // A purchase unit is registered per product and supplier, so the supplier comes from the
        // header and not from the item.
        d.unidadeCompraCadastrada = existe(
            QStringLiteral("SELECT 1 FROM PRODUTO_UNIDADE_COMPRA WHERE EMPRESA = :E AND PRODUTO = :P AND FORNECEDOR = "
                           ":F AND UNIDADE = :U"),
            [&](db::Query& q) {
                q.setInt("P", d.produto.cadastro);
                q.setInt("F", c.fornecedor);
                q.setString("U", d.unidade);
            });
        db::Query n(tr, QStringLiteral("SELECT CREDITO_DEBITO_IPI, CREDITO_DEBITO_ICMS, GERA_CREDITO_DEBITO_ST FROM "
                                       "NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
        n.setInt("E", EmpresaAtual);
        n.setString("C", d.natureza);
        n.open();
        // The flags and the state check are read only when the nature exists; otherwise they keep
        // their defaults.
        d.naturezaExiste = !n.isEmpty() && !d.natureza.isEmpty();
        if (d.naturezaExiste) {
            d.creditoIpi = n.field(0).asString() == QLatin1String("2");
            d.creditoIcms = n.field(1).asString() == QLatin1String("2");
            d.geraSt = n.field(2).asString() == QLatin1String("2");
            d.recusaNaturezaEstado =
                ValidarNaturezaEstado(d.natureza, c.nomeFornecedor, c.estadoFornecedor, par.ESTADO());
        }
        d.tributoIpiExiste = existe(QStringLiteral("SELECT 1 FROM TRIBUTO_IPI WHERE EMPRESA = :E AND CADASTRO = :C"),
                                    [&](db::Query& q) { q.setString("C", d.tributoIpi.trimmed()); });
        const QString icms = d.tributoIcms.trimmed();
        // Simples Nacional codes have their own table and are kept there without the leading
        // character, so they are looked up by mid(1); the others are looked up whole.
        d.tributoIcmsExiste =
            CodigoSimplesNacional(icms)
                ? existe(QStringLiteral("SELECT 1 FROM TRIBUTO_SIMPLES_NACIONAL WHERE EMPRESA = :E AND CADASTRO = :C"),
                         [&](db::Query& q) { q.setString("C", icms.mid(1)); })
                : existe(QStringLiteral("SELECT 1 FROM TRIBUTO WHERE EMPRESA = :E AND CADASTRO = :C"),
                         [&](db::Query& q) { q.setString("C", icms); });
        tr.commit();
    }
    // Maps the field named in a refusal to its widget. A missing order leads to the material,
    // since the order field cannot be typed in; fields not listed go there as well.
    const auto foco = [this](Campo campo) -> QLineEdit* {
        switch (campo) {
        case Campo::Quantidade: return edtquantidade_item;
        case Campo::Valor: return edtvalor_item;
        case Campo::Total: return edttotal_item;
        case Campo::Pedido: return edtmateria_prima_item;
        case Campo::Natureza: return edtnatureza_operacao_item;
        case Campo::TributoIpi: return edttributo_ipi_item;
        case Campo::TributoIcms: return edttributo_icms_item;
        case Campo::AliquotaSt: return edtsubstituicao_item;
        case Campo::BaseSt: return edtbase_substituicao_item;
        case Campo::ValorSt: return edtvalor_substituicao_item;
        default: return edtmateria_prima_item;
        }
    };
    // The refusals are handled in the order given, and the first one that is not overcome ends the
    // save. A question answered yes goes on to the next, answered no it stops without a further
    // message.
    for (const Recusa& r : ConferirItem(d)) {
        // A refusal on the invoice number means the entry is closed, so the item is reloaded and
        // the host told, instead of a field receiving the focus.
        if (r.campo == Campo::NumeroNota) {
            recusarNotaLancada(c.status);
            return false;
        }
        if (r.pergunta && Confirmar(r.mensagem))
            continue;
        if (!r.pergunta)
            MensagemAtencao(r.mensagem);
        foco(r.campo)->setFocus();
        return false;
    }
    int seq = 0;
    // Opened only now, after the last question, so no write transaction waits for the user.
    db::Transaction tr(banco_, db::readCommittedNoWait());
    try {
        // For a stored item lido_ goes along as the state the user began with; a new one passes
        // null. The result is the sequence of the stored item, which for a new item is known only
        // from here.
        seq = itens_entrada::GravarItemEntrada(tr, EmpresaAtual, lig_.numeroEntrada(), item,
                                               itens_entrada::ParametrosItemEntrada::daEmpresaAtual(),
                                               seq_ > 0 ? &lido_ : nullptr);
        tr.commit();
    } catch (const itens_entrada::ErroItemEntrada& e) {
        // Rolled back before the message, so nothing is held while the user reads it.
        tr.rollback();
        MensagemAtencao(e.mensagem());
        // Changed by another station since it was shown: the stored item comes back.
        if (seq_ > 0) {
            db::Transaction l(banco_, db::readCommittedNoWait());
            const QVariantMap gravado = itens_entrada::LerItemEntrada(l, EmpresaAtual, lig_.numeroEntrada(), seq_);
            l.commit();
            // The form is reloaded only if the stored item differs from what was first shown. When
            // it does not, the typed values stay so that the user can correct them. An item
            // deleted meanwhile reads as empty, and carregar then shows a blank form.
            if (gravado != lido_)
                carregar(seq_);
        }
        return false;
    } catch (const ErroRegistroEmUso& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return false;
    } catch (...) {
        // The exception may have come from a commit that had already ended the transaction, so it
        // is checked before rolling back; the error then goes on to the caller.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    // Set before the callback, so a host that asks the editor during aposAlterar finds the item
    // just stored.
    seq_ = seq;
    if (lig_.aposAlterar)
        lig_.aposAlterar(seq);
    if (!seguir) {
        // Reading it back renews lido_, so the next save is compared with what is now stored and
        // not with the state before this one.
        carregar(seq);
        return true;
    }
    // An item in the middle of the list: on to the next one.
    int proximo = 0;
    {
        db::Transaction t(banco_, db::readCommittedNoWait());
        // MIN yields one row even when no item follows, hence no test for an empty result. With
        // items 1, 2 and 5, saving 2 leads to 5, while after 5 nothing follows and the question
        // below is asked.
        db::Query q(t, QStringLiteral("SELECT MIN(SEQ) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ > :S"));
        q.setInt("E", EmpresaAtual);
        q.setInt("N", lig_.numeroEntrada());
        q.setInt("S", seq);
        q.open();
        proximo = q.field(0).asInt();
        t.commit();
    }
    if (proximo > 0) {
        // The host moves its list first; the editor then loads the item itself and so does not
        // depend on the callback being set.
        if (lig_.mostrarItem)
            lig_.mostrarItem(proximo);
        carregar(proximo);
        edtmateria_prima_item->setFocus();
        return true;
    }
    // The last item is shown as stored before the question, so a no leaves the form in step with
    // the database.
    carregar(seq);
    if (Confirmar(QStringLiteral("Desejas Incluir um Novo Item na Nota Fiscal ?")))
        btnnovo_itemClick();
    else if (lig_.aposUltimoItem)
        lig_.aposUltimoItem();
    return true;
}

// Deletes the shown item after the header is read again and the user confirms. On failure the
// transaction is rolled back and the form keeps the item.
void EditorItensEntrada::btnexcluir_itemClick()
{
    if (!editavel())
        return;
    const CabecalhoItem c = lerCabecalho();
    if (!podeAlterar(c))
        return;
    // An item that was never stored has nothing to delete, and the question is not even asked.
    if (seq_ <= 0 || !Confirmar(QStringLiteral("Confirma a exclusão permanente do Item da Compra ?")))
        return;
    db::Transaction tr(banco_, db::readCommittedNoWait());
    try {
        itens_entrada::ExcluirItemEntrada(tr, EmpresaAtual, lig_.numeroEntrada(), seq_,
                                          itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
        tr.commit();
    } catch (const itens_entrada::ErroItemEntrada& e) {
        // Launched by another station since it was shown: the item stays.
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return;
    } catch (const ErroRegistroEmUso& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return;
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    // After the commit the form is emptied, which sets seq_ to 0, and the host gets 0, as there is
    // no item left to point at.
    carregar(0);
    if (lig_.aposAlterar)
        lig_.aposAlterar(0);
    edtmateria_prima_item->setFocus();
}

// Compares the typed price with that of the linked order item. Items without an order, and forms
// that cannot be edited, are left alone.
void EditorItensEntrada::conferirValorPedido()
{
    const int pedido = edtnumero_pedido->text().trimmed().toInt();
    if (!editavel() || pedido <= 0 || seqPedido_.trimmed().isEmpty())
        return;
    db::Transaction tr(banco_);
    // The entry is joined by its own number, :ENTRADA, and not through the order; it serves only
    // to bring the supplier needed for the unit conversion in the same read.
    db::Query q(tr, QStringLiteral("SELECT I.QUANTIDADE_COMPRA, I.QUANTIDADE_CONSUMO, I.VALOR, E.FORNECEDOR FROM "
                                   "IT_PEDIDO_COMPRA I LEFT JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = :ENTRADA "
                                   "WHERE I.EMPRESA = :E AND I.NUMERO = :N AND I.SEQ = :S"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), pedido);
    q.setInt(QStringLiteral("S"), seqPedido_.toInt());
    q.setInt(QStringLiteral("ENTRADA"), lig_.numeroEntrada ? lig_.numeroEntrada() : 0);
    q.open();
    // An order item with no price, or one that is not above 0, gives nothing to compare with, so
    // the typed value stands.
    if (q.isEmpty() || q.field(2).isNull() || !(q.field(2).asDouble() > 0)) {
        tr.commit();
        return;
    }
    // The typed price per unit invoiced, against the order's in the unit it keeps it.
    const double fator = itens_entrada::FatorConversaoItem(tr, EmpresaAtual, edtmateria_prima_item->text().trimmed().toInt(),
                                                           q.field(3).asInt(), edtunidade_item->text());
    // The comparison gives back two things used below: whether the price agrees, and the order's
    // price expressed in the invoice's unit, ready to be put in the field.
    const pedidos_entrada::ComparacaoItemPedido c = pedidos_entrada::CompararItemComPedido(
        {q.field(0).asDouble(), q.field(1).asDouble(), q.field(2).asDouble()}, 0, num(edtvalor_item), fator,
        ParsisEmpresaAtual().USA_UNIDADE_CONSUMO_PED_COMPRA());
    // Ended before the password request, which waits for the user.
    tr.commit();
    if (c.valorConfere)
        return;
    // Once the host reports the password as given, later differences pass without asking.
    if (lig_.senhaInformada && lig_.senhaInformada())
        return;
    const bool aceita = lig_.pedirSenha && lig_.pedirSenha(QStringLiteral(
                                               "O Valor Digitado não Confere com o Valor do Item no Pedido de Compra."));
    // Without a pedirSenha callback the difference counts as refused. The order's price goes back
    // with 4 decimals, the same as preencher shows for this field.
    if (!aceita)
        definir(edtvalor_item, c.valorPedidoNaNota, 4);
}

// Links the stored item to an item of a purchase order. The header, an existing link and the
// stored state are checked first; then an order item is chosen, linked in its own transaction, and
// the item is reloaded so that the form shows the result.
void EditorItensEntrada::edtnumero_pedidoButtonClick()
{
    const CabecalhoItem c = lerCabecalho();
    if (!c.existe)
        return;
    // Here only the message is shown; the item is not reloaded as recusarNotaLancada would do.
    if (c.status == nota_compra::Lancada) {
        MensagemAtencao(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(c.status));
        return;
    }
    if (edtnumero_pedido->text().trimmed().toInt() > 0) {
        MensagemAtencao(QStringLiteral("O item selecionado já possui um Pedido de Compra informado. Verifique..."));
        return;
    }
    // The link is made on the stored item: its quantity and value are compared.
    if (seq_ <= 0) {
        MensagemAtencao(QStringLiteral("Grave o Item da Nota Fiscal antes de informar o Pedido de Compra."));
        return;
    }
    const int produto = edtmateria_prima_item->text().trimmed().toInt();
    std::optional<QList<pedidos_entrada::EscolhaPedido>> escolhas;
    // When this function is set it takes the place of the picker window and supplies the choices
    // itself.
    if (escolherPedido)
        escolhas = escolherPedido(c.fornecedor, produto);
    else {
        Tfrmcons_nota_fiscal_compra_pedidos_pendentes picker(c.fornecedor, produto, this);
        // The window opens only if it has something to list. With nothing listed, escolhas stays
        // unset and no link is made.
        if (picker.temItens())
            escolhas = picker.Escolher();
    }
    if (escolhas && !escolhas->isEmpty()) {
        // One invoice item takes one order item, so of several choices the user is told that the
        // first alone is used.
        if (escolhas->size() > 1)
            MensagemAtencao(QStringLiteral("Impossível importar vários itens do Pedido de Compra para o mesmo item da "
                                           "Nota Fiscal. Somente o primeiro item selecionado será importado."));
        db::Transaction tr(banco_, db::readCommittedNoWait());
        try {
            const QString recusa = pedidos_entrada::VincularItemPedido(
                tr, EmpresaAtual, lig_.numeroEntrada(), seq_, escolhas->first(),
                itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
            tr.commit();
            // A refusal comes back as text and not as an exception. It is shown after the commit,
            // and the item is reloaded in either case.
            if (!recusa.isEmpty())
                MensagemAtencao(recusa);
        } catch (...) {
            if (tr.isActive())
                tr.rollback();
            throw;
        }
        // Copied first, because the host's callback may load another item and change seq_ before
        // carregar is called.
        const int seq = seq_;
        if (lig_.aposAlterar)
            lig_.aposAlterar(seq);
        carregar(seq);
    }
    btngravar_item->setFocus();
}
