#include "sales/ucons_pedido_venda.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

enum class BuscaPedido { Numero, Data, Inicio };

// One search key: its ordering (the first column descending or ascending,
// then the number descending) and how a typed value is matched. The text
// keys order by one computed key of the order itself, read through the
// table's expression indexes (the same expressions as the schema's).
struct ChavePedidoVenda {
    const char* coluna;    // column of the list
    const char* valor;     // column of PEDIDO_VENDA holding the key's value
    bool decrescente;
    BuscaPedido busca;
    const char* naoEncontrado;
    const char* indice;    // the computed keys' index names: IDXLISTA_<indice>_PEDIDO_VENDA...
};

const ChavePedidoVenda kChavesPedidoVenda[] = {
    {"NUMERO", "NUMERO", true, BuscaPedido::Numero, "Número do Pedido não Encontrado. Verifique...", nullptr},
    {"EMISSAO", "EMISSAO", true, BuscaPedido::Data, "Emissão do Pedido não Encontrado. Verifique...", nullptr},
    {"NOME_CLIENTE", "CLIENTE_NOME", false, BuscaPedido::Inicio, "Nome do Cliente não Encontrado. Verifique...", "NOME"},
    {"CNPJ_CPF", "CLIENTE_CNPJ_CPF", false, BuscaPedido::Inicio,
     "CNPJ / CPF do Cliente não Encontrado. Verifique...", "CNPJ"},
    {"NUMERO_PEDIDO", "NUMERO_PEDIDO", false, BuscaPedido::Inicio,
     "Número da Ordem de Compra não Encontrado. Verifique...", "OC"},
};
constexpr int kChaveOrdemCompra = 4;

bool chaveComposta(int chave)
{
    return kChavesPedidoVenda[chave].busca == BuscaPedido::Inicio;
}

// How the computed keys start: the company, and with a status filter the
// status too, so that a filtered list reads only its own rows. `pedido`:
// the order's alias, or none for the bound parameters.
QString prefixoChavePedido(bool comStatus, const char* pedido = "P")
{
    if (!pedido)
        return comStatus ? QStringLiteral("LPAD(CAST(:EMPRESA AS INTEGER), 11, '0') || CAST(:STATUS AS VARCHAR(15))"
                                          " || ASCII_CHAR(1)")
                         : QStringLiteral("LPAD(CAST(:EMPRESA AS INTEGER), 11, '0')");
    const QString a = QString::fromLatin1(pedido);
    return comStatus ? QStringLiteral("LPAD(%1.EMPRESA, 11, '0') || COALESCE(%1.STATUS, '') || ASCII_CHAR(1)").arg(a)
                     : QStringLiteral("LPAD(%1.EMPRESA, 11, '0')").arg(a);
}

// The computed key of a text ordering from its start, a value and a number.
QString chaveCompostaPedido(const QString& prefixo, const QString& valor, const QString& numero)
{
    return prefixo + QStringLiteral(" || COALESCE(%1, '') || ASCII_CHAR(1) || LPAD(2147483647 - %2, 10, '0')")
                         .arg(valor, numero);
}

QString chaveCompostaLinha(int chave, bool comStatus, const char* pedido = "P")
{
    const QString a = QString::fromLatin1(pedido) + QLatin1Char('.');
    return chaveCompostaPedido(prefixoChavePedido(comStatus, pedido),
                               a + QString::fromUtf8(kChavesPedidoVenda[chave].valor), a + QLatin1String("NUMERO"));
}

// The value of an ordering, as listed and as a typed search finds it.
QString valorOrdemPedido(int chave)
{
    const QString c = QStringLiteral("P.") + QString::fromUtf8(kChavesPedidoVenda[chave].valor);
    return chaveComposta(chave) ? QStringLiteral("COALESCE(%1, '')").arg(c) : c;
}

// The company's orders of the status filter, bounded so that the
// ordering's index reads the window. `empresaNaBusca`: the caller's own
// condition bounds the ordering's key to them (and tighter), and a second
// bound would leave the index the wider one.
QString origemPedidoVenda(int chave, const EstadoConsultaPedido& estado, bool empresaNaBusca = false)
{
    const bool comStatus = !estado.status.isEmpty();
    QString sql = QStringLiteral(" FROM PEDIDO_VENDA P WHERE ");
    if (chaveComposta(chave))
        return sql + (empresaNaBusca ? QStringLiteral("1 = 1")
                                     : chaveCompostaLinha(chave, comStatus) + QStringLiteral(" STARTING WITH ") +
                                           prefixoChavePedido(comStatus, nullptr));
    sql += QStringLiteral("P.EMPRESA = :EMPRESA");
    // The issue date reads through the status; the numbers, newest first,
    // through their own index.
    if (comStatus)
        sql += chave == 0 ? QStringLiteral(" AND P.STATUS || '' = :STATUS") : QStringLiteral(" AND P.STATUS = :STATUS");
    return sql;
}

// ORDER BY of an ordering; `inverso` reads it backwards (the window before a row).
// A text key or the issue date walks its own index from the window's bound: named in the plan,
// as with bound values the optimiser may add the index of the other direction
// for the bound, a bitmap over every row past it (the larger the company, the
// slower the window).
QString ordenacaoPedido(int chave, bool comStatus, bool inverso, bool comPlano = true)
{
    const bool desc = kChavesPedidoVenda[chave].decrescente != inverso;
    const QString d = desc ? QStringLiteral(" DESC") : QString();
    if (chaveComposta(chave) && !comPlano)
        return QStringLiteral(" ORDER BY ") + chaveCompostaLinha(chave, comStatus) + d;
    if (chaveComposta(chave))
        return QStringLiteral(" PLAN (P ORDER IDX%1_%2%3_PEDIDO_VENDA) ORDER BY ")
                   .arg(comStatus ? QStringLiteral("LS") : QStringLiteral("LISTA"),
                        QString::fromLatin1(kChavesPedidoVenda[chave].indice),
                        desc ? QStringLiteral("_DESC") : QString()) +
               chaveCompostaLinha(chave, comStatus) + d;
    if (chave == 0)
        return QStringLiteral(" ORDER BY P.EMPRESA%1, P.NUMERO%1").arg(d);
    // The issue date walks its index too, for the same reason.
    const QString plano = comPlano ? QStringLiteral(" PLAN (P ORDER IDXEMISSAO%1%2_PEDIDO_VENDA)")
                                         .arg(comStatus ? QStringLiteral("_ST") : QString(),
                                              desc ? QStringLiteral("_DESC") : QString())
                                   : QString();
    return plano + (comStatus ? QStringLiteral(" ORDER BY P.EMPRESA%1, P.STATUS%1, P.EMISSAO%1, P.NUMERO%1").arg(d)
                              : QStringLiteral(" ORDER BY P.EMPRESA%1, P.EMISSAO%1, P.NUMERO%1").arg(d));
}

// The rows after (from the row on) or before a row of an ordering, the row
// named by its ordering value `valor` (an expression) and number :K.
QString limitePedido(int chave, bool comStatus, bool antes, const QString& valor)
{
    if (chave == 0)
        return antes ? QStringLiteral(" AND P.NUMERO > :K") : QStringLiteral(" AND P.NUMERO <= :K");
    if (chaveComposta(chave))
        return QStringLiteral(" AND %1 %2 %3")
            .arg(chaveCompostaLinha(chave, comStatus), antes ? QStringLiteral("<") : QStringLiteral(">="), valor);
    // The issue date, descending: ahead are the lower values.
    const QString e = QStringLiteral("P.EMISSAO");
    const QString estrito = antes ? QStringLiteral(">") : QStringLiteral("<");
    return QStringLiteral(" AND %1 %2= %3 AND (%1 %2 %3 OR (%1 = %3 AND P.NUMERO %4))")
        .arg(e, estrito, valor, antes ? QStringLiteral("> :K") : QStringLiteral("<= :K"));
}

} // namespace

DeclaracaoConsulta Tfrmcons_pedido_venda::declaracao(std::shared_ptr<EstadoConsultaPedido> estado)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Pedidos de Venda...");
    d.tabela = QStringLiteral("PEDIDO_VENDA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 75},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Código"), 55, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 290},
                 {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ / CPF"), 120},
                 {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 110},
                 {QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Ordem Compra"), 95},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, direita, QStringLiteral(",0.00")}};
    d.camposExtras = {QStringLiteral("STATUS")};
    const auto ordem = [](const char* coluna, const char* caixa, int tecla, const char* modo, const char* rotulo) {
        OrdemConsulta o{QString::fromUtf8(coluna), QString::fromUtf8(caixa), tecla, QString::fromUtf8(modo)};
        o.rotulo = QString::fromUtf8(rotulo);
        return o;
    };
    d.ordens = {ordem("NUMERO", "Consultar pelo Número ( F2 )", Qt::Key_F2, "s", "Número"),
                ordem("EMISSAO", "Consultar pela Emissão   ( F3 )", Qt::Key_F3, "d", "Emissão"),
                ordem("NOME_CLIENTE", "Consultar pelo Cliente ( F4 )", Qt::Key_F4, "n",
                      "Razão Social / Nome do Cliente"),
                ordem("CNPJ_CPF", "Consultar pelo CNPJ/CPF ( F5 )", Qt::Key_F5, "cnpj", "CNPJ / CPF"),
                ordem("NUMERO_PEDIDO", "Consultar pela Ordem de Compra ( F6 )", Qt::Key_F6, "n", "Ordem Compra")};
    // With no key ticked a typed value is looked for in the purchase order.
    d.modoCodigo = QStringLiteral("n");
    d.rotuloCodigo = QStringLiteral("Ordem Compra");
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false;
    d.sentenca = [estado](const PedidoJanela& pedido) {
        if (pedido.ordem >= 0)
            estado->ordemLista = pedido.ordem;
        const int chave = estado->ordemLista;
        const bool comStatus = !estado->status.isEmpty();
        SentencaJanela s;
        s.sql = QStringLiteral("SELECT FIRST %1 P.NUMERO, P.EMISSAO, P.CLIENTE, P.CLIENTE_NOME AS NOME_CLIENTE,"
                               " P.CLIENTE_CNPJ_CPF AS CNPJ_CPF, P.CONTATO, P.NUMERO_PEDIDO, P.TOTAL, P.STATUS")
                    .arg(pedido.tamanho) +
                origemPedidoVenda(chave, *estado);
        s.valores[QStringLiteral("EMPRESA")] = EmpresaAtual;
        if (!estado->status.isEmpty())
            s.valores[QStringLiteral("STATUS")] = estado->status;
        bool antes = false;
        bool limitado = false;
        QVariant valor;
        int numero = 0;
        if (pedido.limite == PedidoJanela::Limite::Nenhum && estado->achado) {
            limitado = true;
            valor = estado->valorAchado;
            numero = estado->numeroAchado;
            estado->achado = false;
        } else if (pedido.limite != PedidoJanela::Limite::Nenhum && !pedido.chave.isEmpty()) {
            limitado = true;
            antes = pedido.limite == PedidoJanela::Limite::Antes;
            numero = pedido.chave.last().toInt();
            if (pedido.ordem == chave && chave != 0)
                valor = pedido.chave.first();
        }
        if (limitado) {
            QString v;
            if (chave != 0 && !valor.isValid())
                // The key of the row holds only its number here (no key ticked):
                // its ordering value is read from the order itself.
                v = QStringLiteral("(SELECT %1 FROM PEDIDO_VENDA P2 WHERE P2.EMPRESA = :EMPRESA AND P2.NUMERO = :K)")
                        .arg(chaveComposta(chave) ? chaveCompostaPedido(prefixoChavePedido(comStatus, nullptr),
                                                                        QStringLiteral("P2.") + QString::fromUtf8(
                                                                                                  kChavesPedidoVenda[chave].valor),
                                                                        QStringLiteral("P2.NUMERO"))
                                                  : QStringLiteral("P2.EMISSAO"));
            else if (chaveComposta(chave)) {
                v = chaveCompostaPedido(prefixoChavePedido(comStatus, nullptr), QStringLiteral("CAST(:V AS VARCHAR(70))"),
                                        QStringLiteral("CAST(:K AS INTEGER)"));
                s.valores[QStringLiteral("V")] = valor.toString();
            } else if (chave != 0) {
                v = QStringLiteral(":V");
                s.valores[QStringLiteral("V")] = valor;
            }
            s.sql += limitePedido(chave, comStatus, antes, v);
            s.valores[QStringLiteral("K")] = numero;
        }
        s.sql += ordenacaoPedido(chave, comStatus, antes);
        return s;
    };
    return d;
}

Tfrmcons_pedido_venda::Tfrmcons_pedido_venda(QWidget* parent)
    : Tfrmcons_pedido_venda(std::make_shared<EstadoConsultaPedido>(), parent)
{
}

Tfrmcons_pedido_venda::Tfrmcons_pedido_venda(std::shared_ptr<EstadoConsultaPedido> estado, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_pedido_venda"), declaracao(estado), parent), estado_(std::move(estado))
{
    cbnumero = caixasOrdem.value(0);
    cbemissao = caixasOrdem.value(1);
    cbcliente = caixasOrdem.value(2);
    cbcnpj = caixasOrdem.value(3);
    cbordem_compra = caixasOrdem.value(4);
    // The customer key from the start.
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == 2);
    janela().definirOrdem(2);

    auto* filtros = new QHBoxLayout;
    struct Filtro {
        QRadioButton** botao;
        const char* texto;
        const char* status;
        int tecla;
        QColor cor;
    };
    const Filtro lista[] = {
        {&rbpedidos_todos, "( F7 ) Mostra Todos os Pedidos de Venda", "", Qt::Key_F7, QColor()},
        {&rbpedidos_pendentes, "( F8 ) Mostra Pedidos de Venda Pendentes", "Pendente", Qt::Key_F8, QColor()},
        {&rbpedidos_liberados, "( F9 ) Mostra Pedidos de Venda Liberados", "Liberado", Qt::Key_F9, QColor(0, 128, 0)},
        {&rbpedidos_faturados, "( F10 ) Mostra Pedidos de Venda Faturados", "Faturado", Qt::Key_F10, QColor(255, 0, 0)},
        {&rbpedidos_programados, "(  F11  ) Mostra Pedidos de Venda Programados", "Programado", Qt::Key_F11,
         QColor(0, 0, 255)},
    };
    for (const Filtro& f : lista) {
        auto* botao = new QRadioButton(QString::fromUtf8(f.texto), this);
        QFont fonte = botao->font();
        fonte.setBold(true);
        botao->setFont(fonte);
        if (f.cor.isValid()) {
            QPalette paleta = botao->palette();
            paleta.setColor(QPalette::WindowText, f.cor);
            botao->setPalette(paleta);
        }
        *f.botao = botao;
        filtros->addWidget(botao);
        const QString status = QString::fromUtf8(f.status);
        connect(botao, &QRadioButton::clicked, this, [this, botao, status] { filtrarStatus(botao, status); });
        keys().addAction({f.tecla, Qt::NoModifier, [this, botao, status] { filtrarStatus(botao, status); }});
    }
    rbpedidos_todos->setChecked(true);
    filtros->addStretch();
    if (auto* principal = qobject_cast<QVBoxLayout*>(layout()))
        principal->insertLayout(1, filtros);

    grade->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) { tituloClicado(secao); });
    modelo().setRowForeground([this](int linha) {
        const QString status = janela().value(linha, janela().columnIndex(QStringLiteral("STATUS"))).toString();
        if (status == QLatin1String("Faturado"))
            return QColor(255, 0, 0);
        if (status == QLatin1String("Programado"))
            return QColor(0, 0, 255);
        if (status == QLatin1String("Liberado"))
            return QColor(0, 128, 0);
        return QColor();
    });
    resize(1000, 520);
}

void Tfrmcons_pedido_venda::screenShown()
{
    // The lookup reads no search text of the caller.
    TextoPesquisa.clear();
    TfrmConsultaBase::screenShown();
}

void Tfrmcons_pedido_venda::MontarConsultaPedidos()
{
    TextoPesquisa.clear();
    estado_->achado = false;
    listar();
}

void Tfrmcons_pedido_venda::filtrarStatus(QRadioButton* botao, const QString& status)
{
    botao->setChecked(true);
    estado_->status = status;
    MontarConsultaPedidos();
}

void Tfrmcons_pedido_venda::tituloClicado(int secao)
{
    const int chave = secao == 0 ? 0 : secao == 1 ? 1 : secao == 3 ? 2 : -1;
    if (chave < 0)
        return;
    caixasOrdem[chave]->setFocus();
    if (caixasOrdem[chave]->isChecked())
        return;
    selecionarOrdem(chave);
}

bool LocalizarPedidoVenda(const db::Database& banco, EstadoConsultaPedido& estado, int chaveBusca,
                          const QString& texto)
{
    const int indiceBusca = chaveBusca >= 0 ? chaveBusca : kChaveOrdemCompra;
    const ChavePedidoVenda& k = kChavesPedidoVenda[indiceBusca];
    const int ordem = estado.ordemLista;
    const bool comStatus = !estado.status.isEmpty();
    QString condicao = QStringLiteral("P.") + QString::fromUtf8(k.valor);
    QVariantMap valores;
    switch (k.busca) {
    case BuscaPedido::Numero: {
        bool ok = false;
        const int n = texto.trimmed().toInt(&ok);
        if (!ok)
            return false;
        condicao = QStringLiteral(" AND P.EMPRESA = :EMPRESA AND %1 = :VALOR").arg(condicao);
        valores[QStringLiteral("VALOR")] = n;
        break;
    }
    case BuscaPedido::Data: {
        const QDate data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            return false;
        // The day's last instant the engine holds (1/10000 s), not "before the
        // next day": walking the dates down, a strict bound first passes every
        // order dated at the next midnight, as many as the company has a day.
        condicao = QStringLiteral(" AND %1 >= :DIA AND %1 <= CAST(:FIM AS TIMESTAMP)").arg(condicao);
        valores[QStringLiteral("DIA")] = data.startOfDay();
        valores[QStringLiteral("FIM")] = data.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.9999");
        break;
    }
    case BuscaPedido::Inicio:
        // The start of the value is the start of its computed key after the
        // company (and status): the key's index finds it. An order without
        // the value is never found, though its key holds it empty.
        condicao = QStringLiteral(" AND %1 STARTING WITH %2 || CAST(:VALOR AS VARCHAR(255)) AND %3 IS NOT NULL")
                       .arg(chaveCompostaLinha(indiceBusca, comStatus), prefixoChavePedido(comStatus, nullptr),
                            condicao);
        valores[QStringLiteral("VALOR")] = texto.left(255);
        break;
    }
    db::Transaction tr(banco);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 P.NUMERO, %1 AS VALOR_ORDEM").arg(valorOrdemPedido(ordem)) +
                        origemPedidoVenda(ordem, estado, k.busca == BuscaPedido::Inicio && indiceBusca == ordem) +
                        condicao +
                        // A number is one order of the company: read through its key, not
                        // by walking the ordering down to it.
                        // A search in another key than the ordering's leaves the plan to the
                        // optimiser (the search key's own index may serve better).
                        (k.busca == BuscaPedido::Numero
                             ? QString()
                             : ordenacaoPedido(ordem, comStatus, false, indiceBusca == ordem)));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (!estado.status.isEmpty())
        q.setString(QStringLiteral("STATUS"), estado.status);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    const bool achou = !q.isEmpty();
    if (achou) {
        estado.achado = true;
        estado.numeroAchado = q.field(0).asInt();
        estado.valorAchado = q.field(1).value();
    }
    tr.rollback();
    return achou;
}

bool Tfrmcons_pedido_venda::aceitaDigitado(const QString& texto)
{
    const int busca = janela().ordem();
    if (LocalizarPedidoVenda(dm->Interbase, *estado_, busca, texto))
        return true;
    MensagemAtencao(QString::fromUtf8(kChavesPedidoVenda[busca >= 0 ? busca : kChaveOrdemCompra].naoEncontrado));
    return false;
}
