#include "purchasing/ucons_historico_fornecedor_pedido_compra.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/format.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct CampoHistorico {
    const char* rotulo;
    const char* coluna;
    const char* mascara; // nullptr: as it stands
    int colunas;         // grid columns taken
};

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

QString texto(const QVariant& valor, const char* mascara)
{
    if (valor.isNull())
        return {};
    if (mascara && report::isNumeric(valor))
        return report::formatNumber(valor.toDouble(), QString::fromLatin1(mascara));
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return report::formatValue(valor).trimmed();
}

} // namespace

Tfrmcons_historico_fornecedor_pedido_compra::Tfrmcons_historico_fornecedor_pedido_compra(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_historico_fornecedor_pedido_compra"), parent)
{
    setWindowTitle(QStringLiteral("Consulta dos Pedidos do Fornecedor..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                   QStringLiteral("nowait")});
    tr_->start();

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Número"), this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setReadOnly(true);
    edtnumero->setMaxLength(8);
    edtnumero->setMaximumWidth(90);
    topo->addWidget(edtnumero);
    btnAnterior = new QPushButton(QStringLiteral("<"), this);
    btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    btnProximo = new QPushButton(QStringLiteral(">"), this);
    btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    for (QPushButton* b : {btnAnterior, btnProximo}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(30);
        topo->addWidget(b);
    }
    topo->addStretch();
    raiz->addLayout(topo);

    auto* grade = new QGridLayout;
    grade->setVerticalSpacing(1);
    int linha = 0, coluna = 0;
    for (const CampoHistorico& c : kCampos) {
        if (coluna + c.colunas > 12) {
            linha += 2;
            coluna = 0;
        }
        auto* e = new QLineEdit(this);
        const QString nome = QString::fromLatin1(c.coluna);
        e->setObjectName(QStringLiteral("edt") + nome.toLower());
        e->setReadOnly(true);
        if (c.mascara)
            e->setAlignment(Qt::AlignRight);
        grade->addWidget(new QLabel(QString::fromUtf8(c.rotulo), this), linha, coluna, 1, c.colunas);
        grade->addWidget(e, linha + 1, coluna, 1, c.colunas);
        campos_.insert(nome, e);
        coluna += c.colunas;
    }
    linha += 2;
    auto* dias = new QHBoxLayout;
    dias->addWidget(new QLabel(QStringLiteral("Vencimentos"), this));
    for (int i = 1; i <= 10; ++i) {
        auto* e = new QLineEdit(this);
        const QString nome = QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
        e->setObjectName(QStringLiteral("edt") + nome.toLower());
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(44);
        dias->addWidget(e);
        campos_.insert(nome, e);
    }
    dias->addStretch();
    grade->addLayout(dias, linha, 0, 1, 12);
    raiz->addLayout(grade);
    raiz->addWidget(new QLabel(QStringLiteral("Observações"), this));
    meobservacao = new QPlainTextEdit(this);
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setReadOnly(true);
    meobservacao->setMaximumHeight(44);
    raiz->addWidget(meobservacao);

    dbitens = new QTableWidget(0, 9, this);
    dbitens->setObjectName(QStringLiteral("dbitens"));
    dbitens->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição do Material"),
                                        QStringLiteral("URC"), QStringLiteral("UC"), QStringLiteral("Qtd. Compra"),
                                        QStringLiteral("Qtd. Consumo"), QStringLiteral("Valor"), QStringLiteral("Total"),
                                        QStringLiteral("Faturada")});
    dbitens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbitens->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbitens->verticalHeader()->hide();
    dbitens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dbitens->setMinimumHeight(120);
    raiz->addWidget(dbitens, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    btnsair->setAutoDefault(false);
    botoes->addWidget(btnsair);
    raiz->addLayout(botoes);

    connect(btnAnterior, &QPushButton::clicked, this, [this] { btnAnteriorClick(); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { btnProximoClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    keys().addAction({Qt::Key_Up, Qt::NoModifier,
                      [this] {
                          const int l = dbitens->currentRow();
                          if (l <= 0)
                              campo(QStringLiteral("DIAS_01"))->setFocus(Qt::OtherFocusReason);
                          else
                              dbitens->setCurrentCell(l - 1, dbitens->currentColumn());
                      },
                      false, dbitens});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbitens});
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { btnAnteriorClick(); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { btnProximoClick(); }, false, edtnumero});
    resize(1180, 700);

    fornecedor_ = FornecedorAtual;
    LerPedido(NumeroDocumento);
}

Tfrmcons_historico_fornecedor_pedido_compra::~Tfrmcons_historico_fornecedor_pedido_compra() = default;

void Tfrmcons_historico_fornecedor_pedido_compra::screenClosing()
{
    // Nothing is saved here.
    if (tr_->isActive())
        tr_->rollback();
}

bool Tfrmcons_historico_fornecedor_pedido_compra::LerPedido(int numero)
{
    tr_->ensureActive();
    db::Query q(*tr_, QString::fromLatin1(kSqlPedido));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty())
        return false;
    pedido_ = numero;
    edtnumero->setText(QString::number(numero));
    for (const CampoHistorico& c : kCampos)
        campos_.value(QString::fromLatin1(c.coluna))
            ->setText(texto(q.field(QString::fromLatin1(c.coluna)).value(), c.mascara));
    for (int i = 1; i <= 10; ++i) {
        const QString nome = QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
        campos_.value(nome)->setText(texto(q.field(nome).value(), "0"));
    }
    const db::Field obs = q.field(QStringLiteral("OBSERVACAO"));
    meobservacao->setPlainText(obs.isNull() ? QString() : obs.asString());

    db::Query itens(*tr_, QStringLiteral("SELECT MATERIA_PRIMA, DESCRICAO, UNIDADE_COMPRA, UNIDADE_CONSUMO, "
                                         "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, VALOR, TOTAL, QUANTIDADE_FATURADA "
                                         "FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                         "ORDER BY SEQ"));
    itens.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    itens.setInt(QStringLiteral("NUMERO"), numero);
    itens.open();
    static const char* const mascaras[] = {"0", nullptr, nullptr, nullptr, ",0.000", ",0.000", ",0.0000", ",0.00", ",0.000"};
    dbitens->setRowCount(0);
    for (itens.first(); !itens.eof(); itens.next()) {
        const int l = dbitens->rowCount();
        dbitens->insertRow(l);
        for (int c = 0; c < 9; ++c) {
            auto* celula = new QTableWidgetItem(texto(itens.field(c).value(), mascaras[c]));
            if (mascaras[c])
                celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbitens->setItem(l, c, celula);
        }
    }
    return true;
}

void Tfrmcons_historico_fornecedor_pedido_compra::passo(bool proximo)
{
    // Only this supplier's orders are stepped through.
    tr_->ensureActive();
    db::Query q(*tr_, proximo ? QStringLiteral("SELECT MIN(NUMERO) FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA "
                                               "AND FORNECEDOR = :F AND NUMERO > :N")
                              : QStringLiteral("SELECT MAX(NUMERO) FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA "
                                               "AND FORNECEDOR = :F AND NUMERO < :N"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("F"), fornecedor_);
    q.setInt(QStringLiteral("N"), (QStringLiteral("0") + edtnumero->text().trimmed()).toInt());
    q.open();
    if (!q.field(0).isNull())
        LerPedido(q.field(0).asInt());
    edtnumero->selectAll();
}

void Tfrmcons_historico_fornecedor_pedido_compra::btnAnteriorClick()
{
    passo(false);
}

void Tfrmcons_historico_fornecedor_pedido_compra::btnProximoClick()
{
    passo(true);
}
