/*
 * Sets up the purchase order lookup, by number or supplier name, on the shared lookup base. Its
 * condition depends on the order in force, but the declaration is built before the window exists,
 * so both hold one std::function through a shared_ptr: the public constructor creates it empty,
 * the declaration's lambda captures it, and the private constructor fills it once the base is
 * built.
 */
#include "purchasing/ucons_ordem_compra.h"

#include "frames/protocolo_pesquisa.h"
#include "services/mensagens.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_ordem_compra::declaracao(std::shared_ptr<std::function<int()>> ordem)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Ordens de Compra...");
    d.tabela = QStringLiteral("ORDEM_COMPRA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    d.apelido = QStringLiteral("O");
    // A left join keeps orders whose supplier is missing from the register; COALESCE then gives
    // them an empty name instead of null.
    d.juncoes = QStringLiteral(" LEFT JOIN FORNECEDOR F ON F.EMPRESA = O.EMPRESA AND F.CADASTRO = O.FORNECEDOR");
    d.colunasJuncao = {{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("COALESCE(F.NOME, '')")},
                       {QStringLiteral("NOME_RESUMIDO"), QStringLiteral("SUBSTRING(COALESCE(F.NOME, '') FROM 1 FOR 100)")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80, Qt::AlignCenter},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 70, direita},
                 {QStringLiteral("NOME_RESUMIDO"), QStringLiteral("Nome do Fornecedor"), 380}};
    OrdemConsulta nome{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Consultar pelo Fornecedor ( F2 )"), Qt::Key_F2,
                       QStringLiteral("n")};
    nome.rotulo = QStringLiteral("Nome do Fornecedor");
    nome.teclaAlterna = true;
    nome.desempate = QStringLiteral("NUMERO");
    d.ordens = {nome};
    d.rotuloCodigo = QStringLiteral("Número");
    d.ordemInicialDescricao = true;
    d.temNovo = true;
    d.leFiltro = false;
    // Orders without a supplier are left out of the search by supplier name.
    d.condicoes = [ordem] {
        CondicoesConsulta c;
        // The function stays empty until the constructor's body runs, and calling an empty
        // std::function throws, so it is tested first. F.NOME is tested rather than
        // NOME_FORNECEDOR, which COALESCE never leaves null.
        if (*ordem && (*ordem)() == 0)
            c.sql = QStringLiteral(" AND F.NOME IS NOT NULL");
        return c;
    };
    return d;
}

Tfrmcons_ordem_compra::Tfrmcons_ordem_compra(QWidget* parent)
    : Tfrmcons_ordem_compra(std::make_shared<std::function<int()>>(), parent)
{
}

Tfrmcons_ordem_compra::Tfrmcons_ordem_compra(std::shared_ptr<std::function<int()>> ordem, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_ordem_compra"), declaracao(ordem), parent)
{
    *ordem = [this] { return janela().ordem(); };
    // Position 0 is the supplier name, the one entry in d.ordens.
    cbfornecedor = caixasOrdem.value(0);
    resize(680, 480);
}

void Tfrmcons_ordem_compra::screenShown()
{
    // Cleared at each showing, so a request from an earlier one does not linger.
    NovoCadastroSolicitado = false;
    TfrmConsultaBase::screenShown();
}

bool Tfrmcons_ordem_compra::aceitaDigitado(const QString& texto)
{
    if (texto.isNull())
        return false;
    // Only the number search is checked. Blank text passes there: "" and " 42 " are accepted,
    // "12a" gets the message.
    if (janela().modoOrdem() == QLatin1String("s")) {
        bool ok = false;
        texto.trimmed().toInt(&ok);
        if (!ok && !texto.trimmed().isEmpty()) {
            MensagemAtencao(QStringLiteral("Número da Ordem de Compra não Informado ou Inválido. Verifique..."));
            return false;
        }
    }
    return true;
}
