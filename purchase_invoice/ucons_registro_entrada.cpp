#include "purchase_invoice/ucons_registro_entrada.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_registro_entrada::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Registros de Entrada");
    d.tabela = QStringLiteral("REGISTRO_ENTRADA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    d.apelido = QStringLiteral("R");
    d.juncoes = QStringLiteral(" LEFT OUTER JOIN FORNECEDOR F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FORNECEDOR");
    d.colunasJuncao = {{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("COALESCE(F.NOME, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 80, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90, Qt::AlignCenter},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 80, direita},
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 420}};
    OrdemConsulta fornecedor{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Consultar pelo Fornecedor ( F2 )"),
                             Qt::Key_F2, QStringLiteral("n")};
    fornecedor.rotulo = QStringLiteral("Nome do Fornecedor");
    fornecedor.teclaAlterna = true;
    fornecedor.desempate = QStringLiteral("NUMERO");
    d.ordens = {fornecedor};
    // Cleared, the box lists by number; a digit typed searches numbers ("s": digits only).
    d.rotuloCodigo = QStringLiteral("Número");
    d.modoCodigo = QStringLiteral("s");
    d.ordemInicialDescricao = true;
    d.contemComLike = true;
    d.leFiltro = false;
    return d;
}

Tfrmcons_registro_entrada::Tfrmcons_registro_entrada(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_registro_entrada"), declaracao(), parent)
{
    cbfornecedor = caixasOrdem.value(0);
    resize(800, 500);
}

void Tfrmcons_registro_entrada::screenShown()
{
    NovoCadastroSolicitado = false;
    TextoPesquisa.clear();
    TfrmConsultaBase::screenShown();
}
