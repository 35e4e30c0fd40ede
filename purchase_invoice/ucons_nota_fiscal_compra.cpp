#include "purchase_invoice/ucons_nota_fiscal_compra.h"

#include "frames/protocolo_pesquisa.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

using namespace ordem_consulta_compra;

// Ordering columns of the entries, as the rows name them, and the columns
// that order the rows of one value next (the entry's number comes last).
const char* const ColunasOrdem[] = {"NOME_FORNECEDOR", "CNPJ_CPF_FORNECEDOR", "NOTA",
                                    "EMISSAO",         "RECEBIMENTO",         "TOTAL"};
const char* const Desempates[] = {"EMISSAO DESC, NOTA DESC", "EMISSAO DESC, NOTA DESC", "NOME_FORNECEDOR",
                                  "NOME_FORNECEDOR",         "NOME_FORNECEDOR",         "NOME_FORNECEDOR"};

// The search value of a typed text in an order, as the engine compares it.
QVariant valorPesquisa(int ordem, const QString& texto)
{
    switch (ordem) {
    case Total: // a search only positions the list: a text that does not read goes to 0
        return os::roundHalfAway(os::parseNumber(texto), 2);
    case Emissao:
    case Recebimento: {
        const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? d : QDate(1, 1, 1);
    }
    case Nota:
        return (QStringLiteral("0") + texto.trimmed()).toInt();
    default:
        return texto;
    }
}

} // namespace

SentencaJanela SentencaConsultaNotaCompra(const PedidoJanela& pedido)
{
    return SentencaConsultaEntradas(pedido, QStringLiteral("ENTRADA"));
}

SentencaJanela SentencaConsultaEntradas(const PedidoJanela& pedido, const QString& tabela)
{
    // No box marked: the supplier's name.
    const int ordem = pedido.ordem < 0 ? Nome : pedido.ordem;
    const QString coluna = QString::fromLatin1(ColunasOrdem[ordem]);
    QList<ColunaOrdenacao> ordenacao{{QStringLiteral("N.") + coluna}};
    for (const ColunaOrdenacao& c : ColunasDesempate(QString::fromLatin1(Desempates[ordem])))
        ordenacao.append({QStringLiteral("N.") + c.expressao, c.desc});
    ordenacao.append({QStringLiteral("N.NUMERO")});
    const QString col = ordenacao.first().expressao;
    SentencaJanela s;
    s.sql = QStringLiteral("SELECT FIRST %1 N.NUMERO, N.NOTA, N.SERIE, CAST(N.EMISSAO AS DATE) EMISSAO, "
                           "CAST(N.RECEBIMENTO AS DATE) RECEBIMENTO, N.FORNECEDOR, N.CNPJ_CPF_FORNECEDOR, N.NOME_FORNECEDOR, N.TOTAL FROM %2 N WHERE N.EMPRESA = :EMPRESA")
                .arg(pedido.tamanho)
                .arg(tabela);
    s.valores[QStringLiteral("EMPRESA")] = EmpresaAtual;
    const bool contem = pedido.contem && ordem == Nome;
    // A name search from "*": the names containing the rest, bound.
    if (contem) {
        s.sql += QStringLiteral(" AND N.NOME_FORNECEDOR LIKE CAST(:PADRAO AS VARCHAR(260))");
        s.valores[QStringLiteral("PADRAO")] = QLatin1Char('%') + pedido.texto.mid(1) + QLatin1Char('%');
    }
    const bool antes = pedido.limite == PedidoJanela::Limite::Antes;
    // The entries' dates have an index of the whole order (the date, the
    // supplier's name, the number): the window walks it from its bound and
    // reads only its own rows. Sorted, a window would read every entry of its
    // last day, as many as the company enters in a day.
    const QString plano = (ordem == Emissao || ordem == Recebimento) && pedido.banco
                              ? PlanoOrdemIndice(*pedido.banco, tabela, QStringLiteral("N"),
                                                 {QStringLiteral("EMPRESA"), coluna, QStringLiteral("NOME_FORNECEDOR"),
                                                  QStringLiteral("NUMERO")},
                                                 antes)
                              : QString();
    if (!plano.isEmpty()) {
        if (pedido.limite == PedidoJanela::Limite::Nenhum) {
            s.sql += QStringLiteral(" AND %1 >= :PESQUISA").arg(col);
            s.valores[QStringLiteral("PESQUISA")] = valorPesquisa(ordem, pedido.texto);
        } else if (!pedido.chave.isEmpty()) {
            s.sql += CondicaoChaveJanela(ordenacao, pedido.chave, antes, s.valores);
        }
        s.sql += plano + QStringLiteral(" ORDER BY N.EMPRESA%1, ").arg(antes ? QStringLiteral(" DESC") : QString()) +
                 OrdenacaoChaveJanela(ordenacao, antes);
        return s;
    }
    // Where the window starts in the first column: "PESQUISA" >= or "L0" >.
    QString inicio;
    if (pedido.limite == PedidoJanela::Limite::Nenhum) {
        if (!contem) {
            s.sql += QStringLiteral(" AND %1 >= :PESQUISA").arg(col);
            s.valores[QStringLiteral("PESQUISA")] = valorPesquisa(ordem, pedido.texto);
            inicio = QStringLiteral(">= :PESQUISA");
        }
    } else if (!pedido.chave.isEmpty()) {
        s.sql += CondicaoChaveJanela(ordenacao, pedido.chave, antes, s.valores);
        if (!antes && !contem && s.valores.contains(QStringLiteral("L0")))
            inicio = QStringLiteral("> :L0");
    }
    // No index gives the rows in this order, so the engine sorts what it
    // reads: it reads only the rows whose first column reaches the window's
    // first values (found by an index walk), and every row sharing the last
    // of them. The inner reading is written as the outer one, so conditions
    // a caller adds to "WHERE N.EMPRESA = :EMPRESA" reach both.
    if (!inicio.isEmpty())
        s.sql += QStringLiteral(" AND %1 <= COALESCE((SELECT MAX(B.V) FROM (SELECT FIRST %2 N.%3 V FROM %4 N "
                                "WHERE N.EMPRESA = :EMPRESA AND N.%3 %5 ORDER BY N.EMPRESA, N.%3) B), %6)")
                     .arg(col)
                     .arg(pedido.tamanho)
                     .arg(coluna, tabela, inicio, inicio.mid(inicio.indexOf(QLatin1Char(':'))));
    s.sql += QStringLiteral(" ORDER BY ") + OrdenacaoChaveJanela(ordenacao, antes);
    return s;
}

DeclaracaoConsulta Tfrmcons_nota_fiscal_compra::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Notas Fiscais de Entrada");
    d.tabela = QStringLiteral("ENTRADA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NOTA"), QStringLiteral("Nº Nota"), 80, direita},
                 {QStringLiteral("SERIE"), QStringLiteral("Série"), 45},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("RECEBIMENTO"), QStringLiteral("Data Entrada"), 85},
                 {QStringLiteral("CNPJ_CPF_FORNECEDOR"), QStringLiteral("CNPJ / CPF"), 135},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Código"), 60, direita},
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 330},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total Nota"), 100, direita, QStringLiteral(",0.00")}};
    d.camposExtras = {QStringLiteral("NUMERO")};
    const auto ordem = [](const char* coluna, const char* caixa, int tecla, const char* modo, const char* rotulo) {
        OrdemConsulta o{QString::fromUtf8(coluna), QString::fromUtf8(caixa), tecla, QString::fromUtf8(modo)};
        o.rotulo = QString::fromUtf8(rotulo);
        o.teclaAlterna = true;
        return o;
    };
    d.ordens = {ordem("NOME_FORNECEDOR", "Consultar pelo Nome do Fornecedor ( F2 )", Qt::Key_F2, "n", "Nome do Fornecedor"),
                ordem("CNPJ_CPF_FORNECEDOR", "Consultar pelo CNPJ/CPF do Fornecedor ( F3 )", Qt::Key_F3, "cnpj",
                      "CNPJ/CPF do Fornecedor"),
                ordem("NOTA", "Consultar pelo Número da Nota Fiscal ( F4 )", Qt::Key_F4, "s", "Nº da Nota Fiscal"),
                ordem("EMISSAO", "Consultar pela Data da Emissão ( F5 )", Qt::Key_F5, "d", "Data da Emissão"),
                ordem("RECEBIMENTO", "Consultar pela Data da Entrada ( F6 )", Qt::Key_F6, "d", "Data do Recebimento"),
                ordem("TOTAL", "Consultar pelo Total da Nota Fiscal ( F7 )", Qt::Key_F7, "n", "Total da Nota Fiscal")};
    for (int i = 0; i < d.ordens.size(); ++i)
        d.ordens[i].desempate = QString::fromLatin1(Desempates[i]);
    d.ordemSemCaixa = Nome;
    d.ordemInicialDescricao = false;
    d.temNovo = false;
    d.leFiltro = false;
    // A digit searches invoice numbers and anything else names, unless a
    // CNPJ/CPF, date or total order is in force.
    d.ordemAoDigitar = [](int emVigor, QChar tecla) {
        if (emVigor == CnpjCpf || emVigor == Emissao || emVigor == Recebimento || emVigor == Total)
            return emVigor;
        return tecla.isDigit() ? static_cast<int>(Nota) : static_cast<int>(Nome);
    };
    // The entries a caller lets the user choose among (its conditions on N):
    // every listing keeps to them.
    const FiltroPesquisaEstruturado filtro = FiltroPesquisa;
    d.sentenca = [filtro](const PedidoJanela& pedido) {
        SentencaJanela s = SentencaConsultaNotaCompra(pedido);
        if (filtro.condicoes.isEmpty())
            return s;
        s.sql.replace(QStringLiteral("WHERE N.EMPRESA = :EMPRESA"),
                      QStringLiteral("WHERE N.EMPRESA = :EMPRESA") + CondicoesSqlFiltro(filtro));
        for (int i = 0; i < filtro.condicoes.size(); ++i)
            s.valores[QStringLiteral("FILTRO_%1").arg(i + 1)] = filtro.condicoes[i].valor;
        return s;
    };
    return d;
}

Tfrmcons_nota_fiscal_compra::Tfrmcons_nota_fiscal_compra(QWidget* parent)
    : Tfrmcons_nota_fiscal_compra(QStringLiteral("frmcons_nota_fiscal_compra"), declaracao(), parent)
{
}

Tfrmcons_nota_fiscal_compra::Tfrmcons_nota_fiscal_compra(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                                         QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), parent)
{
    // The six boxes in two rows of three.
    auto* grade = new QGridLayout;
    for (int i = 0; i < caixasOrdem.size(); ++i) {
        if (QLayout* l = caixasOrdem[i]->parentWidget()->layout())
            for (int j = 0; j < l->count(); ++j)
                if (auto* sub = l->itemAt(j)->layout())
                    sub->removeWidget(caixasOrdem[i]);
        grade->addWidget(caixasOrdem[i], i % 2, i / 2);
    }
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->insertLayout(0, grade);
    resize(1000, 540);
}

void Tfrmcons_nota_fiscal_compra::screenShown()
{
    // Opens on every entry of the company by invoice number, from 0.
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == Nota);
    janela().definirOrdem(Nota);
    TextoPesquisa.clear();
    TfrmConsultaBase::screenShown();
}

QString Tfrmcons_nota_fiscal_compra::textoDigitado(const QString& texto)
{
    return texto.trimmed().isEmpty() && !texto.isNull() ? QString() : texto;
}

bool Tfrmcons_nota_fiscal_compra::aceitaDigitado(const QString& texto)
{
    if (texto.isNull())
        return false;
    const int ordem = janela().ordem();
    const QString t = texto.trimmed();
    const auto data = [&](const char* mensagem) {
        if (QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).isValid())
            return true;
        MensagemAtencao(QString::fromUtf8(mensagem));
        return false;
    };
    if (ordem == Total) {
        bool ok = false;
        os::parseNumber(t, &ok);
        if (!ok)
            MensagemAtencao(QStringLiteral("Total da Nota Fiscal não Informado ou Inválido. Verifique..."));
        return ok;
    }
    if (ordem == Recebimento)
        return data("Data do Recebimento não Informado ou Inválido. Verifique...");
    if (ordem == Emissao)
        return data("Data da Emissão não Informado ou Inválido. Verifique...");
    if (ordem == Nota) {
        bool ok = false;
        t.toInt(&ok);
        if (!ok)
            MensagemAtencao(QStringLiteral("Nº da Nota Fiscal não Informado ou Inválido. Verifique..."));
        return ok;
    }
    return true;
}
