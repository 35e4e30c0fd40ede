#include "purchasing/ucons_pedido_compra.h"

#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/mensagens.h"

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// What is still to be billed of an order (its pending lines' consumption
// quantity not yet billed, at their price), as the lines' trigger keeps it;
// empty when nothing is.
const QString pendenteSql = QStringLiteral("NULLIF(P.VALOR_PENDENTE, 0)");

} // namespace

int OrdemDigitadaNomeOuNumero(int ordem, QChar tecla)
{
    if (ordem == 1 || ordem == 3)
        return ordem;
    return tecla.isDigit() ? 2 : 0;
}

OrdemConsulta OrdemConsultaCompra(const char* coluna, const char* caixa, int tecla, const char* modo,
                                  const char* rotulo)
{
    OrdemConsulta o{QString::fromUtf8(coluna), QString::fromUtf8(caixa), tecla, QString::fromUtf8(modo)};
    o.rotulo = QString::fromUtf8(rotulo);
    o.teclaAlterna = true;
    o.desempate = QStringLiteral("NUMERO");
    return o;
}

bool DigitadoDataOuNumeroAceito(const QString& modo, const QString& texto, const QString& dataInvalida,
                                const QString& numeroInvalido)
{
    if (texto.isNull())
        return false;
    if (modo == QLatin1String("d") && !QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid()) {
        MensagemAtencao(dataInvalida);
        return false;
    }
    if (modo == QLatin1String("s")) {
        bool ok = false;
        texto.trimmed().toInt(&ok);
        if (!ok) {
            MensagemAtencao(numeroInvalido);
            return false;
        }
    }
    return true;
}

DeclaracaoConsulta Tfrmcons_pedido_compra::declaracao(std::shared_ptr<QString> grupo)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Pedidos de Compra");
    d.tabela = QStringLiteral("PEDIDO_COMPRA");
    d.chave = QStringLiteral("NUMERO");
    // The supplier's name and CNPJ/CPF are the order's own columns (kept by
    // the database from the register), so every key walks an index of the
    // orders themselves.
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    d.apelido = QStringLiteral("P");
    d.expressoes = {{QStringLiteral("PENDENTE"), pendenteSql},
                    {QStringLiteral("STATUS_PEDIDO"),
                     // Trimmed, since the engine pads the shorter labels to the longest, and
                     // cast to the labels' own length: the wider text the trim gives made the
                     // first window of a large company's lookup slower.
                     QStringLiteral("CAST(TRIM(CASE WHEN P.STATUS = 'Liberado' THEN 'Liberado' WHEN P.STATUS = 'Cancelado' "
                                    "THEN 'Cancelado' WHEN COALESCE(%1, 0) > 0 THEN 'Pendente' ELSE 'Faturado' END) AS VARCHAR(9))")
                         .arg(pendenteSql)}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("CNPJ_CPF_FORNECEDOR"), QStringLiteral("CNPJ / CPF"), 130},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Código"), 60, direita},
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 330},
                 {QStringLiteral("PENDENTE"), QStringLiteral("Total Pendente"), 100, direita, QStringLiteral(",0.00")},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total Pedido"), 100, direita, QStringLiteral(",0.00")},
                 {QStringLiteral("STATUS_PEDIDO"), QStringLiteral("Status"), 80}};
    const auto ordem = OrdemConsultaCompra;
    d.ordens = {ordem("NOME_FORNECEDOR", "Consultar pelo Nome do Fornecedor ( F2 )", Qt::Key_F2, "n", "Nome do Fornecedor"),
                ordem("CNPJ_CPF_FORNECEDOR", "Consultar pelo CNPJ/CPF do Fornecedor ( F3 )", Qt::Key_F3, "cnpj",
                      "CNPJ/CPF do Fornecedor"),
                ordem("NUMERO", "Consultar pelo Número do Pedido ( F4 )", Qt::Key_F4, "s", "Nº do Pedido de Compra"),
                ordem("EMISSAO", "Consultar pela Data da Emissão ( F5 )", Qt::Key_F5, "d", "Data da Emissão")};
    // Equal values list as the lookup's order has them: a supplier's orders
    // newest first (issue, then number, both counted down by the database),
    // a day's orders by supplier.
    for (const int o : {0, 1}) {
        d.ordens[o].desempate = QStringLiteral("ORDEM_EMISSAO, ORDEM_NUMERO");
        d.ordens[o].desempateSempre = true;
    }
    d.ordens[3].desempate = QStringLiteral("NOME_FORNECEDOR");
    d.ordens[3].desempateSempre = true;
    d.ordemAoDigitar = OrdemDigitadaNomeOuNumero;
    d.ordemInicial = 2; // the number box, ticked when the lookup opens
    d.temNovo = false;
    d.leFiltro = false;
    // The group is a choice of the program's own conditions; nothing typed reaches them.
    d.condicoes = [grupo] {
        CondicoesConsulta c;
        const QString pendente = QStringLiteral("COALESCE(%1, 0)").arg(pendenteSql);
        if (*grupo == QLatin1String("Pendente"))
            c.sql = QStringLiteral(" AND P.STATUS IS DISTINCT FROM 'Liberado' AND P.STATUS IS DISTINCT FROM 'Cancelado' "
                                   "AND %1 > 0").arg(pendente);
        else if (*grupo == QLatin1String("Liberado"))
            c.sql = QStringLiteral(" AND P.STATUS = 'Liberado' AND %1 > 0").arg(pendente);
        else if (*grupo == QLatin1String("Faturado"))
            c.sql = QStringLiteral(" AND P.STATUS IS DISTINCT FROM 'Liberado' AND P.STATUS IS DISTINCT FROM 'Cancelado' "
                                   "AND %1 <= 0").arg(pendente);
        else if (*grupo == QLatin1String("Cancelado"))
            c.sql = QStringLiteral(" AND P.STATUS = 'Cancelado'");
        return c;
    };
    return d;
}

Tfrmcons_pedido_compra::Tfrmcons_pedido_compra(QWidget* parent)
    : Tfrmcons_pedido_compra(std::make_shared<QString>(QStringLiteral("Faturado")), parent)
{
}

Tfrmcons_pedido_compra::Tfrmcons_pedido_compra(std::shared_ptr<QString> grupo, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_pedido_compra"), declaracao(grupo), parent), grupo_(std::move(grupo))
{
    auto* caixa = new QGroupBox(QStringLiteral(" Listar Somente os Pedidos "), this);
    auto* linha = new QHBoxLayout(caixa);
    auto* grupoBotoes = new QButtonGroup(this);
    const auto botao = [&](const QString& texto, const char* nome) {
        auto* b = new QRadioButton(texto, caixa);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(b);
        grupoBotoes->addButton(b);
        connect(b, &QRadioButton::clicked, this, [this, texto] {
            definirGrupo(texto);
            listar();
        });
        return b;
    };
    rbpendente = botao(QStringLiteral("Pendente"), "rbpendente");
    rbliberado = botao(QStringLiteral("Liberado"), "rbliberado");
    rbfaturado = botao(QStringLiteral("Faturado"), "rbfaturado");
    rbcancelado = botao(QStringLiteral("Cancelado"), "rbcancelado");
    rbtodos = botao(QStringLiteral("Todos"), "rbtodos");
    linha->addStretch(1);
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->insertWidget(1, caixa);
    resize(1000, 520);
}

void Tfrmcons_pedido_compra::definirGrupo(const QString& grupo)
{
    *grupo_ = grupo;
    for (QRadioButton* b : {rbpendente, rbliberado, rbfaturado, rbcancelado, rbtodos})
        b->setChecked(b->text() == grupo);
}

void Tfrmcons_pedido_compra::screenShown()
{
    // A user responsible for releases opens on what waits for them.
    definirGrupo(LiberacaoPedidoCompra == QLatin1String("Liberado") ? QStringLiteral("Pendente")
                                                                     : QStringLiteral("Faturado"));
    TfrmConsultaBase::screenShown();
}

bool Tfrmcons_pedido_compra::aceitaDigitado(const QString& texto)
{
    return DigitadoDataOuNumeroAceito(janela().modoOrdem(), texto,
                                      QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique..."),
                                      QStringLiteral("Nº do Pedido de Compra não Informado ou Inválido. Verifique..."));
}
