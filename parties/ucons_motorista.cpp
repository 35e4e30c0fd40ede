#include "parties/ucons_motorista.h"

DeclaracaoConsulta Tfrmcons_motorista::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("MOTORISTA"));
    d.titulo = QStringLiteral("Consulta dos Motoristas...");
    d.descricao = QStringLiteral("NOME");
    d.apelido = QStringLiteral("M");
    d.juncoes = QStringLiteral(" LEFT JOIN CEP C ON C.CADASTRO = M.CEP"
                               " LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = M.EMPRESA AND T.CADASTRO = M.TRANSPORTADORA");
    d.colunasJuncao = {{QStringLiteral("NOME"), QStringLiteral("COALESCE(M.NOME, '')")},
                       {QStringLiteral("CIDADE"), QStringLiteral("C.CIDADE")},
                       {QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("T.NOME")}};
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 58, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Nome do Motorista"), 250},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 140},
                 {QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("Transportadora"), 215}};
    d.ordens = {{QStringLiteral("NOME"), QStringLiteral("Ordenar pelo Nome"), 0}};
    // Letters and digits start a search, "*" does not; a letter searches the
    // names, a digit the order in force.
    d.asteriscoPesquisa = false;
    d.ordemAoDigitar = [](int ordem, QChar tecla) { return tecla.isDigit() ? ordem : 0; };
    return d;
}

Tfrmcons_motorista::Tfrmcons_motorista(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_motorista"), declaracao(), parent)
{
    resize(720, 460);
}
