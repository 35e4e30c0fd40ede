#include "maintenance/duplicacao_empresa.h"

#include "maintenance/catalogo_copias.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

constexpr int EmpresaModelo = 1;

} // namespace

const QStringList& TabelasDuplicacaoEmpresa()
{
    static const QStringList tabelas{
        QStringLiteral("PARSIS"),      QStringLiteral("USUARIO_SISTEMA"),          QStringLiteral("PRIVILEGIO"),
        QStringLiteral("TRIBUTO"),     QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"), QStringLiteral("TRIBUTO_IPI"),
        QStringLiteral("TRIBUTO_PIS"), QStringLiteral("TRIBUTO_COFINS")};
    return tabelas;
}

int DuplicarEmpresa(db::Transaction& tr, const std::function<void(const QString&)>& antesTabela)
{
    tr.ensureActive();
    {
        db::Query modelo(tr, QStringLiteral("SELECT 1 FROM PARSIS WHERE EMPRESA = :MODELO"));
        modelo.setInt("MODELO", EmpresaModelo);
        modelo.open();
        if (modelo.isEmpty())
            throw db::Error(QStringLiteral("a empresa 1 não está cadastrada"));
    }
    const QStringList& tabelas = TabelasDuplicacaoEmpresa();
    int nova = 0;
    // The parameters row takes the code: a code another station has just
    // taken is drawn again.
    repeticao::repetirNaTransacao(tr, QStringLiteral("DUPLICAR_EMPRESA"), QStringLiteral("PARSIS"), [&] {
        db::Query maior(tr, QStringLiteral("SELECT MAX(EMPRESA) FROM PARSIS"));
        maior.open();
        nova = maior.field(0).asInt() + 1;
        if (antesTabela)
            antesTabela(tabelas.first());
        CopiarLinhasEmpresa(tr, tabelas.first(), EmpresaModelo, nova);
    });
    for (qsizetype i = 1; i < tabelas.size(); ++i) {
        if (antesTabela)
            antesTabela(tabelas[i]);
        CopiarLinhasEmpresa(tr, tabelas[i], EmpresaModelo, nova);
    }
    return nova;
}

FerramentaSuporte FerramentaDuplicarEmpresa()
{
    FerramentaSuporte f;
    f.titulo = QStringLiteral("Duplicar Cadastro da Empresa \"1\"...");
    f.pergunta = QStringLiteral("Desejas Duplicar o Cadastro da Empresa 1 ?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& progresso) {
        progresso.iniciar(QStringLiteral("Duplicando o Cadastro da Empresa 1"), int(TabelasDuplicacaoEmpresa().size()));
        return DuplicarEmpresa(tr, [&](const QString& tabela) { progresso.avancar(tabela); });
    };
    f.mensagem = [](int empresa) {
        // The copy carries company 1's name: the login and the status bar
        // would not tell the two apart until it is renamed.
        return QStringLiteral("Cadastro da Empresa 1 Duplicado com Sucesso! Nova empresa: %1.").arg(empresa) +
               QStringLiteral("\r\rA empresa %1 tem o mesmo nome da empresa 1: entre na empresa %1 e altere a "
                              "\"Razão Social / Nome da Empresa\" em \"1.1 - Empresa...\" antes de usá-la.")
                   .arg(empresa);
    };
    f.mensagemFalha = QStringLiteral("Não foi possível duplicar a empresa: %1. Nada foi gravado.");
    return f;
}
