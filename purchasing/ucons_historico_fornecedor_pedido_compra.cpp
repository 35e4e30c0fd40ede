/*
 * Shows one purchase order of a supplier read-only: header fields, notes and item lines. The
 * constructor builds the window from the field table, takes the supplier and the order number from
 * the globals, and loads that order. From then on LerPedido fills the whole window for a given
 * number, and passo looks up a neighbouring order of the same supplier and hands its number to
 * LerPedido. The number box is shared between them: LerPedido writes it after a successful read,
 * and passo passes it to the neighbour search.
 */
#include "purchasing/ucons_historico_fornecedor_pedido_compra.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/historico_documento.h"
#include "frames/menu_principal.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Header fields, in reading order, 12 grid columns a row.
const CampoHistorico kCampos[] = {
    {"Fornecedor", "FORNECEDOR", "0", 1},
    {"Razão Social / Nome do Fornecedor", "NOME_FORNECEDOR", nullptr, 5},
    {"Data Emissão", "EMISSAO", nullptr, 1},
    {"Data Embarque", "DATA_EMBARQUE", nullptr, 1},
    {"Contato", "CONTATO", nullptr, 2},
    {"Ordem de Compra", "NUMERO_PEDIDO", nullptr, 2},
    {"Endereço", "ENDERECO_FORNECEDOR", nullptr, 6},
    {"CNPJ / CPF", "CNPJ_CPF", nullptr, 2},
    {"Insc.Estadual / RG", "IE_RG", nullptr, 2},
    {"Fone", "FONE", nullptr, 2},
    {"Representante", "REPRESENTANTE", "0", 1},
    {"Nome do Representante", "NOME_REPRESENTANTE", nullptr, 3},
    {"Transportadora", "TRANSPORTADORA", "0", 1},
    {"Nome da Transportadora", "NOME_TRANSPORTADORA", nullptr, 3},
    {"Natureza", "NATUREZA_OPERACAO", nullptr, 1},
    {"Descrição da Natureza", "DESCRICAO_NATUREZA", nullptr, 3},
    {"%  ICMS", "ALIQUOTA_ICMS", "0.00", 1},
    {"Tipo de Frete", "TIPO_FRETE", "0", 1},
    {"Descrição do Tipo de Frete", "DESCRICAO_TIPO_FRETE", nullptr, 3},
    {"Taxa Financ.", "TAXA_FINANCEIRA", "0.00", 1},
    {"Lotes de Aplicação", "LOTES_APLICACAO", nullptr, 3},
    {"Base ICMS", "BASE_ICMS", ",0.00", 1},
    {"Valor ICMS", "VALOR_ICMS", ",0.00", 1},
    {"Base IPI", "BASE_IPI", ",0.00", 1},
    {"Valor IPI", "VALOR_IPI", ",0.00", 1},
    {"Frete", "VALOR_FRETE", ",0.00", 1},
    {"Desconto", "VALOR_DESCONTO", ",0.00", 1},
    {"R$ Produtos", "TOTAL_MATERIA_PRIMA", ",0.00", 1},
    {"R$ Total", "TOTAL", ",0.00", 1},
};

// Supplies the columns that kCampos names, so an alias changed here must change there too. The
// LEFT JOINs keep the order on screen when its supplier, carrier or another linked record is
// absent. Each address part is wrapped in COALESCE because joining text with NULL gives NULL:
// without a district, the others still show, as in "Rua A -  - Centro - SP". CIDADE is joined by
// its key alone, through the supplier's record, while the other tables also match the company.
const char* const kSqlPedido =
    "SELECT P.*, F.NOME AS NOME_FORNECEDOR, F.CNPJ_CPF, F.IE_RG, F.FONE, "
    "COALESCE(F.ENDERECO, '') || ' - ' || COALESCE(F.BAIRRO, '') || ' - ' || COALESCE(C.NOME, '') || ' - ' || "
    "COALESCE(C.ESTADO, '') AS ENDERECO_FORNECEDOR, R.NOME AS NOME_REPRESENTANTE, T.NOME AS NOME_TRANSPORTADORA, "
    "N.DESCRICAO AS DESCRICAO_NATUREZA, TF.DESCRICAO AS DESCRICAO_TIPO_FRETE "
    "FROM PEDIDO_COMPRA P "
    "LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR "
    "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
    "LEFT JOIN REPRESENTANTE_COMPRA R ON R.EMPRESA = P.EMPRESA AND R.CADASTRO = P.REPRESENTANTE "
    "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = P.EMPRESA AND T.CADASTRO = P.TRANSPORTADORA "
    "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = P.EMPRESA AND N.CADASTRO = P.NATUREZA_OPERACAO "
    "LEFT JOIN TIPO_FRETE TF ON TF.EMPRESA = P.EMPRESA AND TF.CADASTRO = P.TIPO_FRETE "
    "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO";

} // namespace

// FornecedorAtual and NumeroDocumento must be set before the window is created, since both are
// read here. Widgets enter raiz_ from top to bottom, so the order of these calls is the layout.
Tfrmcons_historico_fornecedor_pedido_compra::Tfrmcons_historico_fornecedor_pedido_compra(QWidget* parent)
    : TfrmHistoricoDocumento(QStringLiteral("frmcons_historico_fornecedor_pedido_compra"),
                             QStringLiteral("Consulta dos Pedidos do Fornecedor..."), parent)
{
    edtnumero->setMaxLength(8);
    btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    topo_->addStretch();
    raiz_->addLayout(topo_);

    auto* grade = MontarCamposHistorico(this, kCampos, 10, campos_);
    raiz_->addLayout(grade);
    raiz_->addWidget(new QLabel(QStringLiteral("Observações"), this));
    meobservacao = new QPlainTextEdit(this);
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setReadOnly(true);
    meobservacao->setMaximumHeight(44);
    raiz_->addWidget(meobservacao);

    dbitens = MontarItensHistorico(this, QStringLiteral("dbitens"),
                                   {QStringLiteral("Código"), QStringLiteral("Descrição do Material"),
                                    QStringLiteral("URC"), QStringLiteral("UC"), QStringLiteral("Qtd. Compra"),
                                    QStringLiteral("Qtd. Consumo"), QStringLiteral("Valor"), QStringLiteral("Total"),
                                    QStringLiteral("Faturada")});
    // The stretch factor gives the item grid the spare height; the notes box above is capped at 44
    // pixels.
    raiz_->addWidget(dbitens, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    btnsair->setAutoDefault(false);
    botoes->addWidget(btnsair);
    raiz_->addLayout(botoes);

    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    // DIAS_01 is not listed in kCampos, so this lookup has to come after MontarCamposHistorico has
    // filled campos_.
    configurarTeclas(dbitens, campo(QStringLiteral("DIAS_01")));
    resize(1180, 700);

    // Kept for passo, which steps within this supplier even if the global changes later.
    fornecedor_ = FornecedorAtual;
    LerPedido(NumeroDocumento);
}

Tfrmcons_historico_fornecedor_pedido_compra::~Tfrmcons_historico_fornecedor_pedido_compra() = default;

// Returns false before touching the window when the company has no order with this number, so the
// order already shown stays complete. The supplier is not part of this search; passo applies that
// limit.
bool Tfrmcons_historico_fornecedor_pedido_compra::LerPedido(int numero)
{
    const auto q = abrirDocumento(QString::fromLatin1(kSqlPedido), numero);
    if (q->isEmpty())
        return false;
    pedido_ = numero;
    edtnumero->setText(QString::number(numero));
    // Takes the same table and count that built campos_ in the constructor; change them together.
    MostrarCamposHistorico(*q, kCampos, 10, campos_);
    const db::Field obs = q->field(QStringLiteral("OBSERVACAO"));
    meobservacao->setPlainText(obs.asString());

    // Columns, grid headings and masks pair up by position, nine of each: the seventh, VALOR, gets
    // four decimals and the eighth, TOTAL, two. Adding or moving a column means editing all three
    // lists.
    const auto itens = abrirDocumento(QStringLiteral("SELECT MATERIA_PRIMA, DESCRICAO, UNIDADE_COMPRA, UNIDADE_CONSUMO, "
                                                     "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, VALOR, TOTAL, QUANTIDADE_FATURADA "
                                                     "FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                                     "ORDER BY SEQ"),
                                      numero);
    static const char* const mascaras[] = {"0", nullptr, nullptr, nullptr, ",0.000", ",0.000", ",0.0000", ",0.00", ",0.000"};
    // Drops the previous order's rows first.
    dbitens->setRowCount(0);
    MostrarItensHistorico(dbitens, *itens, mascaras);
    return true;
}

// When the search finds no neighbour, nothing is loaded and the current order remains.
void Tfrmcons_historico_fornecedor_pedido_compra::passo(bool proximo)
{
    // Only this supplier's orders are stepped through.
    if (const auto numero = VizinhoHistorico(*tr_, QStringLiteral("PEDIDO_COMPRA"), QStringLiteral("FORNECEDOR"),
                                             fornecedor_, edtnumero, proximo))
        LerPedido(*numero);
    // Runs in either case, so the next number typed replaces the one shown.
    edtnumero->selectAll();
}
