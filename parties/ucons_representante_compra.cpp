#include "parties/ucons_representante_compra.h"

DeclaracaoConsulta Tfrmcons_representante_compra::declaracao()
{
    DeclaracaoConsulta d = Tfrmtela_cons_nome_fantasia::declaracaoTabela(QStringLiteral("REPRESENTANTE_COMPRA"));
    d.titulo = QStringLiteral("Consulta dos Representantes de Compra...");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 55, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome do Representante"), 303},
                 {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia / Sobrenome"), 117},
                 {QStringLiteral("FONE"), QStringLiteral("Fone"), 85},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 135}};
    return d;
}

Tfrmcons_representante_compra::Tfrmcons_representante_compra(QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_representante_compra"), declaracao(), parent)
{
}
