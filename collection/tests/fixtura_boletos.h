#pragma once
// A company with a customer, a collection instruction that issues boletos,
// boleto accounts of the seven banks and invoices whose titles get boletos.
#include "collection/emissao_boleto.h"
#include "collection/lote_boleto.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "platform/db/memory_table.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include "platform/mail/desktop_mail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class BoletosTeste : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        DefinirRelogioEstacao([] { return QDateTime(QDate(2025, 10, 5), QTime(10, 30)); });
        ASSERT_TRUE(pasta.isValid());
        PastaServidor = pasta.filePath("servidor");
        QDir().mkpath(PastaServidor);
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, EMAIL) VALUES (:E, 'MALHARIA TESTE', 'empresa@x.com')", e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
                 "CNPJ_CPF, EMAIL, EMAIL_DEPTO_FINANCEIRO) VALUES (:E, 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', "
                 "'CENTRO', '88300-000', 'ITAJAI', 'SC', '11.222.333/0001-81', 'alfa@x.com', 'financeiro@alfa.com')",
                 e);
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) "
                 "VALUES (:E, 1, 'BANCO', '2')",
                 e);
        AbrirParametrosEmpresa();
        // The user's mail program: a stand-in that records what it is given.
        registroEmail = pasta.filePath("email.txt");
        const QString programa = pasta.filePath("xdg-email");
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\036' \"$a\" >> '" + registroEmail.toUtf8() + "'; done\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mail::setDesktopMailProgram(programa);
    }
    void TearDown() override
    {
        mail::setDesktopMailProgram({});
        AoPassoLoteBoleto = {};
        DefinirRelogioEstacao({});
        TesteComModulo::TearDown();
    }

    // The arguments the mail program got since the last call.
    QStringList email()
    {
        QFile f(registroEmail);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList a = QString::fromUtf8(f.readAll()).split(QChar(0x1e));
        a.removeLast();
        f.remove();
        return a;
    }

    // A boleto account of the bank that sends batches to `diretorio`.
    void conta(int codigo, int banco, const QString& diretorio, int agencia = 1234, int numeroConta = 67890)
    {
        struct Banco {
            int banco, convenio, digitoConvenio, carteira;
            const char* layout;
        };
        static const Banco bancos[] = {{1, 1234567, 0, 17, ""},   {85, 123456, 0, 1, "CECRED"},
                                       {104, 123456, 7, 1, "SIGCB"}, {237, 4455667, 1, 9, ""},
                                       {341, 0, 0, 109, ""},       {399, 12345, 0, 1, ""},
                                       {748, 12345, 0, 5, ""}};
        const Banco* b = nullptr;
        for (const Banco& x : bancos)
            if (x.banco == banco)
                b = &x;
        ASSERT_NE(b, nullptr);
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO, GERA_LOTE_COBRANCA_BOLETO, "
                 "BANCO_BOLETO, CODIGO_AGENCIA_BOLETO, DIGITO_AGENCIA_BOLETO, NUMERO_CONTA_BOLETO, DIGITO_CONTA_BOLETO, "
                 "CARTEIRA_BOLETO, CONVENIO_BOLETO, DIGITO_CONVENIO_BOLETO, CODIGO_PRODUTO_BOLETO, VARIACAO_BOLETO, "
                 "CEDENTE_BOLETO, CNPJ_CPF_BOLETO, INSCRICAO_BOLETO, LOCAL_BOLETO, TIPO_DOCUMENTO_BOLETO, "
                 "PROTESTAR_DIAS_BOLETO, MULTA_VALOR_BOLETO, JUROS_VALOR_BOLETO, JUROS_DIAS_BOLETO, "
                 "JUROS_PERIODO_BOLETO, LAYOUT_ARQUIVO, DIRETORIO_BOLETO, EMAIL_BANCO_BOLETO, TITULO_ACEITO_BOLETO) "
                 "VALUES (:E, :C, :D, '2', '2', :B, :AG, 5, :NC, '1', :CART, :CONV, :DCONV, '4', '019', "
                 "'MALHARIA TESTE LTDA', '12.345.678/0001-95', 'Pessoa Juridica', 'PAGÁVEL EM QUALQUER BANCO', "
                 "'DUPLICATA MERCANTIL', 5, 2, 0.033, 1, 'Dia', :L, :DIR, 'cobranca@banco.com', 'Não')",
                 {{"E", EmpresaAtual},
                  {"C", codigo},
                  {"D", QStringLiteral("BANCO %1").arg(banco)},
                  {"B", banco},
                  {"AG", agencia},
                  {"NC", numeroConta},
                  {"CART", b->carteira},
                  {"CONV", b->convenio},
                  {"DCONV", b->digitoConvenio},
                  {"L", QString::fromLatin1(b->layout)},
                  {"DIR", diretorio}});
    }

    // An invoice with `parcelas` titles of 150.55 that get boletos.
    void nota(int numero, int parcelas = 2)
    {
        for (int seq = 1; seq <= parcelas; ++seq)
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                     "SALDO, INSTRUCAO_COBRANCA) VALUES (:E, 'NF', 40, :N, 1, :S, '2025-10-01', :V, 150.55, 150.55, 1)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"V", QDate(2025, 11, 1).addMonths(seq - 1)}});
    }

    // Boletos of the invoice issued on the account to the printer path
    // without output (PDF files of a run of its own).
    ResultadoEmissaoBoleto emitir(int numero, int conta)
    {
        TipoDocumento = QStringLiteral("NF");
        SerieDocumento = QStringLiteral("1");
        NumeroDocumento = numero;
        return EmitirBoletos(nullptr, conta, true);
    }

    QList<ChaveTituloBoleto> pendentes(int conta)
    {
        db::MemoryTable t;
        CriarTabelaBoletosLote(t);
        db::Transaction tr(dm->Interbase);
        CarregarBoletosLote(tr, EmpresaAtual, conta, EscolhaBoletos::Pendentes, {}, t);
        tr.commit();
        QList<ChaveTituloBoleto> chaves;
        for (t.first(); !t.eof(); t.next())
            chaves << ChaveDaTabelaBoletos(t);
        return chaves;
    }

    QTemporaryDir pasta;
    QString registroEmail;
};
