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

// Ordering columns of the entries (program text); each has an index ending
// with the entry number.
const char* const ColunasOrdem[] = {"N.NOME_FORNECEDOR", "N.CNPJ_CPF_FORNECEDOR", "N.NOTA",
                                    "N.EMISSAO",         "N.RECEBIMENTO",         "N.TOTAL"};

// The search value of a typed text in an order, as the engine compares it.
QVariant valorPesquisa(int ordem, const QString& texto)
{
    switch (ordem) {
    case Total: {
        QString t = texto.trimmed();
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return os::roundHalfAway(t.isEmpty() ? 0.0 : t.toDouble(), 2);
    }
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
    const QString col = QString::fromLatin1(ColunasOrdem[ordem]);
    SentencaJanela s;
    s.sql = QStringLiteral("SELECT FIRST %1 N.NUMERO, N.NOTA, N.SERIE, CAST(N.EMISSAO AS DATE) EMISSAO, "
                           "CAST(N.RECEBIMENTO AS DATE) RECEBIMENTO, N.FORNECEDOR, N.CNPJ_CPF_FORNECEDOR, N.NOME_FORNECEDOR, N.TOTAL FROM %2 N WHERE N.EMPRESA = :EMPRESA")
                .arg(pedido.tamanho)
                .arg(tabela);
    s.valores[QStringLiteral("EMPRESA")] = EmpresaAtual;
    // A name search from "*": the names containing the rest, bound.
    if (pedido.contem && ordem == Nome) {
        s.sql += QStringLiteral(" AND N.NOME_FORNECEDOR LIKE CAST(:PADRAO AS VARCHAR(260))");
        s.valores[QStringLiteral("PADRAO")] = QLatin1Char('%') + pedido.texto.mid(1) + QLatin1Char('%');
    }
    const bool antes = pedido.limite == PedidoJanela::Limite::Antes;
    if (pedido.limite == PedidoJanela::Limite::Nenhum) {
        if (!(pedido.contem && ordem == Nome)) {
            s.sql += QStringLiteral(" AND %1 >= :PESQUISA").arg(col);
            s.valores[QStringLiteral("PESQUISA")] = valorPesquisa(ordem, pedido.texto);
        }
    } else if (!pedido.chave.isEmpty()) {
        // The row's key: its ordering value and number (with no box marked the
        // window keys its rows by number only, and the value is read back).
        const QString valor = pedido.chave.size() >= 2
                                  ? QStringLiteral(":VALOR")
                                  : QStringLiteral("(SELECT %1 FROM %2 N2 WHERE N2.EMPRESA = :EMPRESA AND "
                                                   "N2.NUMERO = :K)")
                                        .arg(QString(col).replace(QStringLiteral("N."), QStringLiteral("N2.")), tabela);
        if (pedido.chave.size() >= 2)
            s.valores[QStringLiteral("VALOR")] = pedido.chave.first();
        s.valores[QStringLiteral("K")] = pedido.chave.last();
        s.sql += antes ? QStringLiteral(" AND %1 <= %2 AND (%1 < %2 OR N.NUMERO < :K)").arg(col, valor)
                       : QStringLiteral(" AND %1 >= %2 AND (%1 > %2 OR N.NUMERO >= :K)").arg(col, valor);
    }
    s.sql += antes ? QStringLiteral(" ORDER BY %1 DESC, N.NUMERO DESC").arg(col)
                   : QStringLiteral(" ORDER BY %1, N.NUMERO").arg(col);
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
    d.sentenca = SentencaConsultaNotaCompra;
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
        QString n = t;
        n.remove(QLatin1Char('.'));
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        n.toDouble(&ok);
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
