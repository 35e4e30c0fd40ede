#include "parties/ucons_condutor_transportadora.h"

DeclaracaoConsulta Tfrmcons_condutor_transportadora::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta do(s) Condutor(es) da Transportadora...");
    d.tabela = QStringLiteral("IT_TRANSPORTADORA_MOTORISTA");
    // The code order is the driver's number; the carrier tells equal numbers
    // apart and is answered beside it.
    d.chave = QStringLiteral("SEQ");
    d.chaveLinha = QStringLiteral("CADASTRO");
    d.descricao = QStringLiteral("NOME");
    d.apelido = QStringLiteral("I");
    d.juncoes = QStringLiteral(" LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = I.EMPRESA AND T.CADASTRO = I.CADASTRO");
    d.colunasJuncao = {{QStringLiteral("NOME"), QStringLiteral("COALESCE(I.NOME, '')")},
                       {QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("COALESCE(T.NOME, '')")}};
    d.colunas = {{QStringLiteral("SEQ"), QStringLiteral("Código"), 55, Qt::AlignCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Nome Condutor"), 225},
                 {QStringLiteral("CNPJ_CPF"), QStringLiteral("CPF Condutor"), 110},
                 {QStringLiteral("CADASTRO"), QStringLiteral("Transp."), 50},
                 {QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("Nome \\ Razão Social Transportadora"), 225}};
    d.ordens = {{QStringLiteral("NOME"), QStringLiteral("Consultar pelo Condutor ( F2 )"), Qt::Key_F2},
                {QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("Consultar pelo Nome da Transportadora  ( F3 )"),
                 Qt::Key_F3}};
    completarDeclaracao(d);
    return d;
}

Tfrmcons_condutor_transportadora::Tfrmcons_condutor_transportadora(QWidget* parent)
    : TfrmConsultaTransportadoras(QStringLiteral("frmcons_condutor_transportadora"), declaracao(), QStringLiteral("SEQ"),
                                  parent)
{
    cbcondutor = caixasOrdem.value(0);
    cbnome_transportadora = caixasOrdem.value(1);
}
