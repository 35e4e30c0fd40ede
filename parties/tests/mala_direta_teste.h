#pragma once
// Mailings, their recipients and the e-mail account of the test's company.
#include "parties/tests/telas_parties_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TesteMalaDireta : public TelasParties {
protected:
    void SetUp() override
    {
        TelasParties::SetUp();
        ReiniciarGlobaisImpressao();
        PastaServidor = pasta.path();
    }
    QTemporaryDir pasta;

    // The company's parameters (name, batch, pause) and the logged user's
    // account on the local server; the data module reloads them.
    void contaEmail(int porta, const QString& senha, int qtdeEnvio = 0, int minutos = 0)
    {
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, MALA_DIRETA_QTDE_ENVIO, MALA_DIRETA_TEMPO_MINUTOS) "
                 "VALUES (:E, 'Metalúrgica Exemplo', :Q, :M)",
                 {{"E", EmpresaAtual}, {"Q", qtdeEnvio}, {"M", minutos}});
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, EMAIL, EMAIL_SERVIDOR_SAIDA, "
                 "EMAIL_PORTA_SAIDA, EMAIL_SENHA, EMAIL_REQUER_AUTENTICACAO, EMAIL_UTILIZAR_CRIPTOGRAFIA, INATIVO) "
                 "VALUES (:E, :U, 'JOSE', 'jose@exemplo.com.br', '127.0.0.1', :P, :S, '2', '1', '1')",
                 {{"E", EmpresaAtual}, {"U", UsuarioAtual}, {"P", porta}, {"S", senha}});
        dm->AbrirParametrosEmpresa();
    }
    void malaDireta(int numero, const QString& tipo = "Cliente", const QString& anexo = QString(),
                    const QString& status = "Pendente")
    {
        executar("INSERT INTO MALA_DIRETA (EMPRESA, NUMERO, EMISSAO, DESCRICAO, ASSUNTO, TEXTO_CORPO_EMAIL, "
                 "ARQUIVO_ANEXO, STATUS, TIPO, FILTRA_EMAIL_NFE, FILTRA_EMAIL_COMPRAS, FILTRA_EMAIL_FINANCEIRO) "
                 "VALUES (:E, :N, '2026-12-01', 'PROMOÇÃO', 'Promoção de dezembro', 'Prezado cliente,\r\nconfira.', "
                 ":A, :S, :T, '2', '1', '1')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"A", anexo}, {"S", status}, {"T", tipo}});
    }
    void entrada(int numero, int seq, const QString& email, const QString& enviado = "Não", int cliente = 0)
    {
        executar("INSERT INTO IT_MALA_DIRETA (EMPRESA, NUMERO, SEQ, CLIENTE, EMAIL_ENVIADO, EMAIL) "
                 "VALUES (:E, :N, :S, :C, :V, :M)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"C", cliente}, {"V", enviado}, {"M", email}});
    }
    // "SEQ|EMAIL_ENVIADO" of the entries.
    QStringList marcas(int numero)
    {
        return linhas("SELECT SEQ, EMAIL_ENVIADO FROM IT_MALA_DIRETA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                      {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString status(int numero)
    {
        return ler("SELECT STATUS FROM MALA_DIRETA WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // A party of a register: code, name, phone, addresses, accepts mailings, inactive, line of business.
    void parte(const QString& tabela, int codigo, const QString& nome, const QString& email,
               const QString& recebe = "2", const QString& inativo = "1", const QVariant& ramo = QVariant(),
               const QString& compras = QString(), const QString& financeiro = QString())
    {
        QString sql = "INSERT INTO " + tabela + " (EMPRESA, CADASTRO, NOME, FONE, CELULAR, EMAIL, "
                      "RECEBE_EMAIL_MALA_DIRETA, INATIVO, RAMO_ATIVIDADE";
        QString valores = " VALUES (:E, :C, :NOME, '(047)3333-0000', '(047)99999-0000', :EMAIL, :R, :I, :RAMO";
        QVariantMap p{{"E", EmpresaAtual}, {"C", codigo}, {"NOME", nome}, {"EMAIL", email},
                      {"R", recebe},       {"I", inativo}, {"RAMO", ramo}};
        if (tabela == "CLIENTE") {
            sql += ", EMAIL_DEPTO_COMPRAS, EMAIL_DEPTO_FINANCEIRO, FONE_02";
            valores += ", :COMPRAS, :FIN, '(047)3333-0002'";
            p["COMPRAS"] = compras;
            p["FIN"] = financeiro;
        }
        executar(sql + ")" + valores + ")", p);
    }
    QString logErros()
    {
        QFile f(QDir(PastaServidor).filePath(QStringLiteral("erros.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};
